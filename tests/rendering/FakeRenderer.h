#pragma once

#include "rendering/CCRenderer.h"

// A renderer without GL for the camera and model logic: a fixed window size, shaders "on" so
// cameras build their projection. Published as gRenderer while it lives.
class FakeRenderer : public CCRenderer
{
public:
    FakeRenderer(int width, int height)
    {
        usingOpenGL2 = true;
        frameBufferManager.defaultFrameBuffer.width = width;
        frameBufferManager.defaultFrameBuffer.height = height;
        setScreenSize(float(width), float(height));
        gRenderer = this;
    }
    ~FakeRenderer() override { gRenderer = nullptr; }

    int getShaderUniformLocation(const char *) override { return -1; }
    bool loadShader(CCShader *) override { return false; }
    bool setupDefaultFrameBuffer(CCFrameBufferObject &) override { return true; }
    void refreshScreenSize() override {}
};
