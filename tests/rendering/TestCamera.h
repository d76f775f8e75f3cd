#pragma once

#include "rendering/CCCameraAppUI.h"
#include "rendering/CCRenderState.h"

// A camera on the z axis looking at the origin, width world units across the whole window,
// made current the way the engine does before a camera's passes.
struct TestCamera
{
    CCCameraAppUI camera;

    explicit TestCamera(float width)
    {
        camera.setupViewport();
        camera.setCameraWidth(width, false);
        begin();
    }
    ~TestCamera()
    {
        CCSetApplyProjection(false);
        if (gCurrentCamera == &camera)
        {
            gCurrentCamera = nullptr;
        }
    }
    void begin()
    {
        gCurrentCamera = &camera;
        camera.applyViewport();
        CCSetApplyProjection(true);
        camera.update();
    }
};
