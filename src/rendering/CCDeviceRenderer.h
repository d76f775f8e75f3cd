#pragma once

#include "rendering/CCRenderer.h"

#include <functional>
#include <string>

// The Qt binding of the renderer: shader programs through QOpenGLShaderProgram (QtGui; the
// programs are ordinary GL programs, so the rest of the renderer binds them by GL name), and
// the window size from the view the engine draws into.
class CCDeviceRenderer : public CCRenderer
{
public:
    // Reports the drawing view's size in pixels. The platform's GL view installs one; without
    // it the size is that of the current GL context's surface.
    using ViewSizeSource = std::function<void(int &width, int &height)>;
    static void setViewSizeSource(ViewSizeSource source);

    int getShaderUniformLocation(const char *name) override;
    // Compiles "Resources/Shaders/" + name + ".fx" twice, as the vertex stage (VERTEX_SHADER)
    // and the fragment stage (PIXEL_SHADER), and links them.
    bool loadShader(CCShader *shader) override;
    // False without a current GL context: nothing else could work.
    bool createContext() override;
    bool setupDefaultFrameBuffer(CCFrameBufferObject &entry) override;
    void refreshScreenSize() override;

    // What one stage compiles: the prelude that empties GLSL ES precision words, the stage
    // symbol, then the file's text.
    static std::string stageSource(const char *fileText, bool vertexStage);
};
