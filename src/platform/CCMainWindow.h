#pragma once

#include "engine/CCTypedList.h"
#include "engine/CCWindowState.h"

#include <QMainWindow>

#include <memory>

class CCAppManager;
class CCEngine;
class CCFrameClock;
class MainWindowChild;

// Makes the application's engine on the OpenGL view's frame clock. The application layer
// supplies it, so the shell creates the engine without depending on the game above it.
using CCEngineFactory = CCEngine *(*)(CCFrameClock *frameClock);

// The one window, titled "Korvelin". Its first resize creates the OpenGL view and the engine;
// every resize lays its child views over the whole window. Escape leaves the program and
// Alt+Return toggles full screen. Destroying it shuts the engine down with the view's GL context
// current and deletes it, then the views.
class CCMainWindow : public QMainWindow, public CCWindowState
{
public:
    explicit CCMainWindow(CCEngineFactory createEngine);
    ~CCMainWindow() override;

    CCTypedList<MainWindowChild> children; // MainWindowChild views in the order added; each removes itself on deletion

    // Appends the view and gives it the window's current size.
    void addChild(MainWindowChild *child);
    void removeChild(MainWindowChild *child);

    bool isFullScreen() const override { return QMainWindow::isFullScreen(); }
    // Through toggleFullScreen, so the "windowed" marker follows.
    void setFullScreen(bool fullScreen) override;
    bool isFocused() const override { return isActiveWindow(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    // Losing the focus lets go of every key (a walk must not go on by itself).
    void changeEvent(QEvent *event) override;
    // While the game shows, its keys reach it whichever child view has the focus (a page view
    // would take Space, Return, Tab and the arrows for itself).
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Escape, Alt+Return, Backspace and the game's keys; false for any other key.
    bool handleKey(QKeyEvent *event, bool pressed);

    CCEngineFactory createEngine;
    std::unique_ptr<CCAppManager> appManager;
};

extern CCMainWindow *gMainWindow;

// The "windowed" marker in the cache remembers the windowed mode for the next start.
bool isWindowedMarkerSet();

// Full screen <-> windowed; writes the marker when going windowed, deletes it otherwise.
void toggleFullScreen(QMainWindow *window);
