#pragma once

#include "engine/CCScreenTouch.h"
#include "engine/CCTypedList.h"
#include "engine/CCVector3.h"
#include "rendering/CCMatrix.h"

class CCTouchInput;
class CCCollideable;

// A viewport onto the world: the viewport rectangle, the perspective projection, the view (a
// look-at point, an offset from it and two orbit angles), the model-view matrix stack that
// all drawing uses, the frustum planes, the collideables in view, viewport-relative copies of
// the two screen touches and the pick ray built from a touch.
class CCCameraBase
{
public:
    static constexpr int matrixStackSize = 15;
    static constexpr int maxVisibleCollideables = 2048;

    struct ViewportPixels
    {
        int x = 0, y = 0, width = 0, height = 0; // y from the bottom, as GL counts
    };
    struct Plane
    {
        float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    };
    enum FrustumPlane
    {
        PlaneRight = 0,
        PlaneLeft,
        PlaneBottom,
        PlaneTop,
        PlaneFar,
        PlaneNear,
        PlaneCount
    };

    bool enabled = true;
    int index = 0;          // position in the engine's camera list
    int frameBufferId = -1; // -1: the window, the only target cameras draw to
    bool updating = true;   // targets or angles changed: step and rebuild
    bool moved = false;     // the view changed since it was last rendered
    ViewportPixels viewportPixels;
    // Fractions of the target, y from the top.
    float viewportX = 0.0f, viewportY = 0.0f, viewportRight = 1.0f, viewportBottom = 1.0f;
    float viewportWidth = 1.0f, viewportHeight = 1.0f;
    float inverseViewportWidth = 1.0f, inverseViewportHeight = 1.0f;
    float frustumAspect = 1.0f;
    float fov = 60.0f; // vertical, degrees
    float zNear = 1.0f;
    float zFar = 3000.0f;
    CCMatrix projectionMatrix;
    CCVector3 offset;            // from the look-at point to the unrotated eye
    CCVector3 unrotatedPosition; // lookAt + offset
    CCVector3 position;          // the eye after the orbit rotations
    CCVector3 lookAt;
    CCVector3 rotation; // degrees; x and y orbit the eye, z is kept but unused
    CCMatrix viewMatrix;
    Plane frustumPlanes[PlaneCount];
    float frustumLeft = 0.0f, frustumBottom = 0.0f, frustumRight = 0.0f, frustumTop = 0.0f;
    float widthPerUnit = 0.0f, heightPerUnit = 0.0f; // visible size at distance 1
    CCScreenTouch cameraTouches[2];                  // in viewport fractions
    CCVector3 rayStart, rayEnd;
    CCVector3 rayDirection; // largest component is +-1
    CCVector3 rayZPlanePoint;
    CCMatrix matrixStack[matrixStackSize];
    int matrixStackIndex = 0;
    // Collideables inside the frustum (not owned) and their draw order, indices into the list.
    CCTypedList<CCCollideable> visibleCollideables;
    int visibleOrder[maxVisibleCollideables];

    // Fills visibleCollideables from the collision tree. The scene layer, which owns the tree,
    // installs it; without it a camera sees no collideables. At most maxVisibleCollideables
    // are kept: the rest of a larger answer is not drawn.
    using VisibleQuery = void (*)(CCCameraBase &camera);
    static VisibleQuery visibleQuery;

    CCCameraBase();
    virtual ~CCCameraBase();
    CCCameraBase(const CCCameraBase &) = delete;
    CCCameraBase &operator=(const CCCameraBase &) = delete;

    // Rebuilds the view, the stack base, the frustum planes and the visible list. The engine
    // runs it before each camera's passes, with gCurrentCamera set to it.
    virtual void update();
    virtual void setLookAt(const CCVector3 &lookAt);
    virtual void setOffset(const CCVector3 &offset);
    virtual void setRotationX(float degrees);
    virtual void setRotationY(float degrees);
    virtual void setRotationZ(float degrees);

    // Fractions of the window, y from the top.
    void setupViewport(float x = 0.0f, float y = 0.0f, float width = 1.0f, float height = 1.0f, int frameBufferId = -1);
    void refreshViewport();
    void setFOV(float degrees);
    void applyViewport() const;
    void rotateY(float delta);
    void refreshPosition();

    // Builds the pick ray through (x, y) in this camera's touch coordinates. False when the
    // view-projection cannot be inverted or a point lands at w = 0.
    bool project3D(float x, float y);
    // The point at distance along the pick ray; -1 means the ground plane y = 0. False (out
    // unchanged) when there is no ray, or no ground crossing for -1.
    bool project3DY(float x, float y, float distance, CCVector3 &out);
    bool unProject(float winX, float winY, float winZ, CCVector3 &out) const;

    // Copies both touch slots, converted into this viewport's fractions.
    void copyTouches(const CCTouchInput &input);
    // The running engine's touch input; nothing without one.
    void copyTouches();

    // The matrix stack. Callers work on gCurrentCamera's. Pushes beyond the stack's depth are
    // counted, not stored: the top stays shared until the matching pops.
    void pushMatrix();
    void popMatrix();
    void loadIdentity();
    void loadMatrix(const CCMatrix &matrix);
    void translate(float x, float y, float z);
    void scale(float x, float y, float z);
    void rotate(float degrees, float x, float y, float z);
    // The stack top becomes matrix followed by the top: a vertex meets matrix first.
    void multiply(const CCMatrix &matrix);
    CCMatrix &top() { return matrixStack[matrixStackIndex]; }

private:
    int matrixStackOverflow = 0;
    // The steps of update(): the view matrix looking from position at lookAt, the frustum's
    // planes from it and the projection, and the visible collideables.
    void updateViewMatrix();
    void updateFrustumPlanes();
    void queryVisible();
};

// The camera being rendered, whose matrix stack drawing uses; null outside rendering.
extern CCCameraBase *gCurrentCamera;
