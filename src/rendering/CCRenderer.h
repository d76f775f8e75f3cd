#pragma once

#include "engine/CCPoint.h"
#include "engine/CCTypedList.h"
#include "rendering/CCFrameBufferManager.h"

class CCShader;

// The one object through which the engine talks to OpenGL: shader programs, the window's
// frame buffer record and the screen size. The GL state cache, colour, attribute arrays,
// matrix upload and drawing helpers are free functions (CCRenderState.h, CCDrawing.h).
// CCDeviceRenderer fills in the platform slots.
class CCRenderer
{
public:
    CCPoint screenSize;        // width, height in pixels
    CCPoint inverseScreenSize; // 1 / width, 1 / height
    float aspectRatio = 1.0f;  // width / height
    bool clearColour = false;  // clear the colour buffer too, not only depth
    CCFrameBufferManager frameBufferManager;
    CCShader *currentShader = nullptr;
    CCTypedList<CCShader> shaders; // owned, in load order
    bool usingOpenGL2 = false;
    // Debug drawing bits: 2 collision boxes, 4 the octree, 8 a game debug view.
    int debugFlags = 0;

    // Resets the GL state cache: a new renderer means a new context in its default state.
    CCRenderer();
    virtual ~CCRenderer();
    CCRenderer(const CCRenderer &) = delete;
    CCRenderer &operator=(const CCRenderer &) = delete;

    virtual void clear();
    virtual void finishFrame();
    // Uniform location in currentShader's program, -1 when absent.
    virtual int getShaderUniformLocation(const char *name) = 0;
    virtual bool loadShader(CCShader *shader) = 0;
    // Loads "basic", "basic_vc", "alphacolour", "phong", "phongenv" and "basic_batch" (for
    // CCSquareBatch); a program that fails is
    // simply absent. Always true.
    virtual bool loadShaders();
    virtual bool createContext();
    virtual bool setupDefaultFrameBuffer(CCFrameBufferObject &entry) = 0;
    virtual void refreshScreenSize() = 0;

    bool setup(bool clearColour);
    // Initial GL state; binds the first loaded shader.
    void setupOpenGL();
    // False when not using shaders, when name is already current (nothing changes at all,
    // attribute arrays included) or when no program has that name (the current one stays).
    bool setShader(const char *name, bool useVertexColours = false, bool useVertexNormals = false);
    CCShader *createShader(const char *name);
    CCShader *findShader(const char *name) const;
    // Stores the size in pixels with its inverse and aspect ratio (0 and 1 for an empty view).
    void setScreenSize(float width, float height);

private:
    void bindShader(CCShader *shader);
};

// The engine's renderer; null while there is none.
extern CCRenderer *gRenderer;
