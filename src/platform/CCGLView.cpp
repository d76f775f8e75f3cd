#include "platform/CCGLView.h"

#include "engine/CCEngine.h"
#include "engine/CCKeyboard.h"
#include "engine/CCScreenTouch.h"
#include "engine/CCTouchInput.h"
#include "platform/CCMainWindow.h"
#include "platform/WebViews.h"
#include "rendering/CCCameraBase.h"
#include "rendering/CCDeviceRenderer.h"

#include <QMouseEvent>
#include <QThread>
#include <QTouchEvent>
#include <QWheelEvent>

#include <vector>

CCGLView *gGLView = nullptr;

namespace
{
std::vector<CCTouchPoint> touchPoints(const QTouchEvent *event)
{
    std::vector<CCTouchPoint> points;
    for (const QTouchEvent::TouchPoint &point : event->touchPoints())
    {
        const QPointF position = point.pos();
        points.push_back(CCTouchPoint{point.id(), static_cast<float>(position.x()), static_cast<float>(position.y())});
    }
    return points;
}

CCPoint pointerPosition(const QMouseEvent *event)
{
    const QPointF position = event->localPos();
    return CCPoint{static_cast<float>(position.x()), static_cast<float>(position.y())};
}
}

CCGLView::CCGLView(QWidget *parent) : QGLWidget(parent)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    gGLView = this;
}

CCGLView::~CCGLView()
{
    if (gMainWindow)
    {
        gMainWindow->removeChild(this);
    }
    if (gGLView == this)
    {
        CCDeviceRenderer::setViewSizeSource(nullptr);
        gGLView = nullptr;
    }
}

void CCGLView::setViewGeometry(int x, int y, int width, int height)
{
    setMaximumSize(width - x, height - y);
    setGeometry(x, y, width, height);
}

bool CCGLView::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool touch = type == QEvent::TouchBegin || type == QEvent::TouchUpdate || type == QEvent::TouchEnd;
    if (!touch || !gEngine || !gEngine->touchInput)
    {
        return QGLWidget::event(event);
    }

    CCTouchInput &input = *gEngine->touchInput;
    if (type == QEvent::TouchEnd)
    {
        input.touchesEnded();
    }
    else
    {
        const std::vector<CCTouchPoint> points = touchPoints(static_cast<QTouchEvent *>(event));
        if (type == QEvent::TouchBegin)
        {
            input.touchesBegan(points.data(), static_cast<int>(points.size()));
        }
        else
        {
            input.touchesMoved(points.data(), static_cast<int>(points.size()));
        }
    }
    lastTouchEventTime = gEngine->time.lifetime;
    event->accept();
    return true;
}

bool CCGLView::acceptsMouseEvent() const
{
    // The system copies every touch into mouse events; those arrive in the touch's frame.
    return gEngine && gEngine->touchInput && gEngine->time.lifetime > lastTouchEventTime;
}

void CCGLView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
    {
        // Not a touch: the arena shoots what is under it.
        if (width() > 0 && height() > 0)
        {
            gKeyboard.rightClick(static_cast<float>(event->localPos().x() / width()),
                                 static_cast<float>(event->localPos().y() / height()));
        }
        return;
    }
    if (acceptsMouseEvent())
    {
        gEngine->touchInput->mousePressed(pointerPosition(event));
    }
}

void CCGLView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
    {
        return;
    }
    if (acceptsMouseEvent())
    {
        gEngine->touchInput->mouseReleased(pointerPosition(event));
    }
}

void CCGLView::mouseMoveEvent(QMouseEvent *event)
{
    if (acceptsMouseEvent())
    {
        gEngine->touchInput->mouseMoved(pointerPosition(event));
    }
}

void CCGLView::wheelEvent(QWheelEvent *event)
{
    if (gEngine && gEngine->touchInput)
    {
        // Qt reports eighths of a degree; one notch of a common wheel is 15 degrees.
        const QPointF position = event->position();
        gEngine->touchInput->mouseWheel(CCPoint{static_cast<float>(position.x()), static_cast<float>(position.y())},
                                        static_cast<float>(event->angleDelta().y()) / 120.0f);
    }
    event->accept();
}

void CCGLView::initializeGL()
{
    QGLWidget::initializeGL();
    // The renderer sizes the frame buffer from this view (in device pixels).
    CCDeviceRenderer::setViewSizeSource([this](int &viewWidth, int &viewHeight) {
        viewWidth = static_cast<int>(width() * devicePixelRatioF());
        viewHeight = static_cast<int>(height() * devicePixelRatioF());
    });
    if (gEngine)
    {
        gEngine->createNativeServices();
        gEngine->setupEngine();
    }
}

void CCGLView::resizeGL(int, int)
{
    if (!gEngine)
    {
        return;
    }
    if (gRenderer)
    {
        gRenderer->refreshScreenSize();
    }
    if (gEngine->touchInput)
    {
        // In widget coordinates, the same the mouse and touch events report.
        gEngine->touchInput->setScreenSize(static_cast<float>(width()), static_cast<float>(height()));
    }
    gEngine->setOrientation(gEngine->orientationAngle, true);
    for (int i = 0; i < gEngine->cameras.count(); ++i)
    {
        gEngine->cameras.get(i)->refreshViewport();
    }
}

void CCGLView::revalidateDrawableSize()
{
    // Mesa's software drivers read the window's size only after a buffer swap. The view's GL
    // start-up runs while its window still has its first small size, so without this the first
    // frame after start-up (or after any resize) is drawn into the old, smaller buffer and shows
    // as a black window with a corner of the picture. Swapping a black buffer first shows what
    // the window showed before and makes the frame that follows fill the window.
    const int deviceWidth = static_cast<int>(width() * devicePixelRatioF());
    const int deviceHeight = static_cast<int>(height() * devicePixelRatioF());
    if (deviceWidth == validatedWidth && deviceHeight == validatedHeight)
    {
        return;
    }
    validatedWidth = deviceWidth;
    validatedHeight = deviceHeight;
    GLfloat clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    swapBuffers();
}

void CCGLView::paintGL()
{
    if (!gEngine || !gEngine->running)
    {
        return;
    }
    revalidateDrawableSize();
    gEngine->runNativeJobs();
    if (gEngine->paused)
    {
        QThread::msleep(50);
    }
    else
    {
        gEngine->runBackgroundJob();
        gEngine->updateAndRender();
    }
    if (!webViewsRequested)
    {
        // The first frame is drawn: the web views' module loads on another processor while the
        // frame is shown, before the server page (opened once the lobby has answered, two frames
        // on at the earliest) asks for it.
        webViewsRequested = true;
        preloadWebViews();
    }
    update();
}
