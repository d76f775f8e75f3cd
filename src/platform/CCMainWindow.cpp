#include "platform/CCMainWindow.h"

#include "engine/CCEngine.h"
#include "engine/CCFileManager.h"
#include "engine/CCKeyboard.h"
#include "platform/CCAppManager.h"
#include "platform/CCGLView.h"
#include "platform/GameKeys.h"
#include "platform/MainWindowChild.h"

#include <QCoreApplication>
#include <QKeyEvent>

CCMainWindow *gMainWindow = nullptr;

namespace
{
const char *const windowedMarker = "windowed";
}

CCMainWindow::CCMainWindow(CCEngineFactory createEngine)
    : createEngine(createEngine), appManager(std::make_unique<CCAppManager>())
{
    setWindowTitle("Korvelin");
    gMainWindow = this;
    gWindowState = this;
    gAppManager = appManager.get();
}

CCMainWindow::~CCMainWindow()
{
    if (gEngine)
    {
        gEngine->running = false;
        gEngine->started = false;
        gEngine->shutdownHook(true);
        delete gEngine;
        gEngine = nullptr;
    }

    delete appManager->glView; // removes itself from children
    appManager->glView = nullptr;
    gAppManager = nullptr;
    appManager.reset();

    // Deleted views would remove themselves from the list while it is walked; walk a copy.
    CCList remaining = std::move(children);
    for (int i = 0; i < remaining.count; ++i)
    {
        delete remaining.get<MainWindowChild>(i);
    }

    gWindowState = nullptr;
    gMainWindow = nullptr;
}

void CCMainWindow::setFullScreen(bool fullScreen)
{
    if (fullScreen != isFullScreen())
    {
        toggleFullScreen(this);
    }
}

void CCMainWindow::addChild(MainWindowChild *child)
{
    children.add(child);
    child->setViewGeometry(0, 0, width(), height());
}

void CCMainWindow::removeChild(MainWindowChild *child)
{
    children.remove(child);
}

void CCMainWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
    {
        QCoreApplication::exit(0);
    }
    else if (event->key() == Qt::Key_Return && event->modifiers() == Qt::AltModifier)
    {
        toggleFullScreen(this);
    }
    else if (event->key() == Qt::Key_Backspace && gEngine)
    {
        gEngine->backKeyPressed();
    }
    else
    {
        CCKeyboard::Key key;
        if (!event->isAutoRepeat() && event->modifiers() != Qt::AltModifier && gameKeyOf(event->key(), key))
        {
            gKeyboard.press(key);
        }
    }
}

void CCMainWindow::keyReleaseEvent(QKeyEvent *event)
{
    CCKeyboard::Key key;
    if (!event->isAutoRepeat() && gameKeyOf(event->key(), key))
    {
        gKeyboard.release(key);
    }
}

void CCMainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
    {
        if (!isActiveWindow())
        {
            gKeyboard.releaseAll();
        }
    }
}

bool CCMainWindow::focusNextPrevChild(bool)
{
    return false;
}

void CCMainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (!appManager->glView)
    {
        // First resize after showing: the view first, since its clock drives the engine.
        CCGLView *glView = new CCGLView(this);
        appManager->glView = glView;
        gEngine = createEngine(glView->getFrameClock());
        addChild(glView);
        glView->show(); // children created after the window is shown start hidden
        return;
    }
    for (int i = 0; i < children.count; ++i)
    {
        children.get<MainWindowChild>(i)->setViewGeometry(0, 0, width(), height());
    }
}

bool isWindowedMarkerSet()
{
    return CCFileManager::doesFileExist(windowedMarker, ResourceCache);
}

void toggleFullScreen(QMainWindow *window)
{
    if (window->isFullScreen())
    {
        window->showNormal();
        // ":)" with its terminator. A failed write only means the next start is full screen.
        CCFileManager::saveCachedFile(windowedMarker, ":)", 3);
    }
    else
    {
        window->showFullScreen();
        if (isWindowedMarkerSet())
        {
            CCFileManager::deleteCachedFile(windowedMarker);
        }
    }
}
