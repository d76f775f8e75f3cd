// The OpenGL view's input rule: the system turns every touch into mouse events as well, so a
// mouse event in the same engine frame as a touch event is dropped; one frame later the mouse
// reaches the touch input again.
#include "platform/CCGLView.h"
#include "engine/CCEngine.h"
#include "engine/CCTouchInput.h"
#include "platform/CCMainWindow.h"

#include <QApplication>
#include <QGLContext>
#include <QMouseEvent>
#include <QTest>
#include <QTouchDevice>
#include <QTouchEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class ViewEngine : public CCEngine
{
public:
    ~ViewEngine() override { shutdown(); } // the window does this in the game
    void startApp() override {}
};

void sendTouch(QWidget &view, QEvent::Type type, Qt::TouchPointState state, QPointF position)
{
    static QTouchDevice device;
    QTouchEvent::TouchPoint point(4);
    point.setState(state);
    point.setPos(position);
    point.setScreenPos(view.mapToGlobal(position.toPoint()));
    QTouchEvent event(type, &device, Qt::NoModifier, state, {point});
    QApplication::sendEvent(&view, &event);
}

void sendMousePress(QWidget &view, QPointF position)
{
    QMouseEvent event(QEvent::MouseButtonPress, position, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

TEST(CCGLView, MouseEventInTheFrameOfATouchIsDroppedAndDeliveredAFrameLater)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
    {
        GTEST_SKIP() << "needs an X display (scripts/test.sh runs the tests under xvfb-run)";
    }
    static int argc = 1;
    static char name[] = "platform_glview_test";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance())
    {
        new QApplication(argc, argv);
    }

    ViewEngine engine;
    gEngine = &engine;
    engine.setupEngine();
    engine.touchInput->setScreenSize(100.0f, 100.0f);
    engine.updateAndRender();
    const CCScreenTouch &slot = engine.touchInput->screenTouches[0];

    CCGLView view(nullptr);
    sendTouch(view, QEvent::TouchBegin, Qt::TouchPointPressed, QPointF(10.0, 20.0));
    ASSERT_EQ(slot.activeTouch, &engine.touchInput->deviceTouches[0]);
    EXPECT_FLOAT_EQ(slot.position.x, 0.1f);

    sendMousePress(view, QPointF(50.0, 50.0)); // the system's copy of the touch
    EXPECT_EQ(slot.activeTouch, &engine.touchInput->deviceTouches[0]);
    EXPECT_FLOAT_EQ(slot.position.x, 0.1f);

    sendTouch(view, QEvent::TouchEnd, Qt::TouchPointReleased, QPointF(10.0, 20.0));
    engine.updateAndRender(); // the release frame
    engine.updateAndRender(); // the slot is free afterwards
    ASSERT_EQ(slot.activeTouch, nullptr);

    sendMousePress(view, QPointF(50.0, 50.0));
    EXPECT_NE(slot.activeTouch, nullptr);
    EXPECT_NE(slot.activeTouch, &engine.touchInput->deviceTouches[0]);
    EXPECT_FLOAT_EQ(slot.position.x, 0.5f);

    gEngine = nullptr;
}

// Records how the window's shutdown reaches it: the renderer's release frees GL objects, so the
// view's context must be current then.
std::vector<std::string> releases;

class ContextEngine : public CCEngine
{
public:
    explicit ContextEngine(CCFrameClock *clock) : CCEngine(clock) {}
    void startApp() override {}

protected:
    void releaseRenderer() override
    {
        const bool current = gGLView && QGLContext::currentContext() == gGLView->context();
        releases.push_back(current ? "renderer, context current" : "renderer, no context");
    }
};

CCEngine *createContextEngine(CCFrameClock *clock)
{
    return new ContextEngine(clock);
}

TEST(CCMainWindow, ClosingShutsTheEngineDownOnceWithTheViewsContextCurrent)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
    {
        GTEST_SKIP() << "needs an X display (scripts/test.sh runs the tests under xvfb-run)";
    }
    static int argc = 1;
    static char name[] = "platform_glview_test";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance())
    {
        new QApplication(argc, argv);
    }

    auto *window = new CCMainWindow(createContextEngine);
    window->resize(320, 240);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    for (int i = 0; i < 500 && !(gEngine && gEngine->started); ++i)
    {
        QTest::qWait(10);
    }
    ASSERT_TRUE(gEngine && gEngine->started);
    // Whatever was current last (another view, nothing), the window makes its own current.
    gGLView->doneCurrent();

    delete window;
    EXPECT_EQ(releases, std::vector<std::string>{"renderer, context current"});
    EXPECT_EQ(gEngine, nullptr);
}

} // namespace
