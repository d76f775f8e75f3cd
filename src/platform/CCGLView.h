#pragma once

#include "platform/CCDeviceFrameClock.h"
#include "platform/MainWindowChild.h"

#include <QGLWidget>

// The OpenGL view that fills the main window. Its paint callback drives every engine frame and
// schedules the next paint, so the engine's frame cap sets the pace. Touch and mouse events go
// to the engine's touch input; a mouse event in the same engine frame as a touch event is the
// system's copy of that touch and is dropped.
class CCGLView : public QGLWidget, public MainWindowChild
{
public:
    explicit CCGLView(QWidget *parent);
    ~CCGLView() override;

    CCFrameClock *getFrameClock() { return &frameClock; }

    void setViewGeometry(int x, int y, int width, int height) override;

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    bool acceptsMouseEvent() const;
    void revalidateDrawableSize();

    float lastTouchEventTime = 0.0f; // engine lifetime at the last touch event
    int validatedWidth = -1;         // device pixels the GL drawable was last revalidated for
    int validatedHeight = -1;
    bool webViewsRequested = false;
    CCDeviceFrameClock frameClock; // the engine's only time source, started with the view
};

extern CCGLView *gGLView;
