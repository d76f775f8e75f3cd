#include "platform/CCMainWindow.h"

#include "engine/CCEngine.h"
#include "engine/CCFileManager.h"
#include "engine/CCKeyboard.h"
#include "platform/CCAppManager.h"
#include "platform/CCGLView.h"
#include "platform/GameKeys.h"
#include "platform/MainWindowChild.h"

#include <QApplication>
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
    qApp->installEventFilter(this);
    gAppManager = appManager.get();
}

CCMainWindow::~CCMainWindow()
{
    if (CCEngine *engine = gEngine)
    {
        // Textures, buffers and shader programs belong to the view's context: they are freed
        // while it is current. Shutting down also clears gEngine, so the engine is held here.
        CCGLView *view = appManager->glView;
        if (view)
        {
            view->makeCurrent();
        }
        engine->shutdown();
        if (view)
        {
            view->doneCurrent();
        }
        delete engine;
        gEngine = nullptr;
    }

    delete appManager->glView; // removes itself from children
    appManager->glView = nullptr;
    gAppManager = nullptr;
    appManager.reset();

    // Deleted views would remove themselves from the list while it is walked; walk a copy.
    CCTypedList<MainWindowChild> remaining = std::move(children);
    for (int i = 0; i < remaining.count(); ++i)
    {
        delete remaining.get(i);
    }

    qApp->removeEventFilter(this);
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
    handleKey(event, true);
}

void CCMainWindow::keyReleaseEvent(QKeyEvent *event)
{
    handleKey(event, false);
}

bool CCMainWindow::handleKey(QKeyEvent *event, bool pressed)
{
    if (pressed && event->key() == Qt::Key_Escape)
    {
        QCoreApplication::exit(0);
        return true;
    }
    if (pressed && event->key() == Qt::Key_Return && event->modifiers() == Qt::AltModifier)
    {
        toggleFullScreen(this);
        return true;
    }
    if (event->key() == Qt::Key_Backspace)
    {
        if (pressed && gEngine)
        {
            gEngine->backKeyPressed();
        }
        return true;
    }
    const int code = gameKeyCodeOf(event->key());
    if (!event->isAutoRepeat())
    {
        if (pressed)
        {
            gKeyboard.keyDown(code);
        }
        else
        {
            gKeyboard.keyUp(code);
        }
    }
    // A key the game has no name for is only seen (the settings screen says it cannot be
    // used); the window's own handling of it goes on.
    return code != CCKeyboard::CodeUnusable;
}

bool CCMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
    {
        QWidget *widget = qobject_cast<QWidget *>(watched);
        const bool inThisWindow = widget && widget->window() == this;
        // Hidden during a sign-in, whose page then needs the keys.
        const bool gameShown = appManager && appManager->glView && appManager->glView->isVisible();
        if (inThisWindow && gameShown)
        {
            return handleKey(static_cast<QKeyEvent *>(event), event->type() == QEvent::KeyPress);
        }
    }
    return QMainWindow::eventFilter(watched, event);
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
    for (int i = 0; i < children.count(); ++i)
    {
        children.get(i)->setViewGeometry(0, 0, width(), height());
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
