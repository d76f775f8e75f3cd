/*
 * Turns a viewport, a field of view and an orbiting eye into the matrices, culling planes and pick
 * rays that drawing and touch handling use. Viewport and field of view shape the projection, while
 * look-at, offset and angles place the eye; update() then derives the view matrix, the stack base,
 * the planes and the visible list, in that order. Picking inverts the same view and projection, so
 * it answers for the view as of the last update(). Points are row vectors here, so the left factor
 * of a product applies first.
 */
#include "rendering/CCCameraBase.h"

#include "engine/CCEngine.h"
#include "engine/CCTouchInput.h"
#include "rendering/CCMathTypes.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCRenderer.h"

#include <cmath>

CCCameraBase *gCurrentCamera = nullptr;
CCCameraBase::VisibleQuery CCCameraBase::visibleQuery = nullptr;

namespace
{
constexpr float pi = 3.14159265358979f;
}

// The frustum extents and the per-unit sizes stay zero until setupViewport or setFOV runs.
CCCameraBase::CCCameraBase()
{
    identity(projectionMatrix);
    identity(viewMatrix);
    for (CCMatrix &matrix : matrixStack)
    {
        identity(matrix);
    }
    for (int &order : visibleOrder)
    {
        order = 0;
    }
}

CCCameraBase::~CCCameraBase()
{
    // Drawing reaches the matrix stack through this global, so it must not outlive the camera.
    if (gCurrentCamera == this)
    {
        gCurrentCamera = nullptr;
    }
}

void CCCameraBase::setupViewport(float x, float y, float width, float height, int frameBufferId)
{
    this->frameBufferId = frameBufferId;
    viewportX = x;
    viewportY = y;
    viewportWidth = width;
    viewportHeight = height;
    viewportRight = x + width;
    viewportBottom = y + height;
    inverseViewportWidth = 1.0f / width;
    inverseViewportHeight = 1.0f / height;

    float targetWidth = 1.0f, targetHeight = 1.0f;
    if (gRenderer)
    {
        targetWidth = float(gRenderer->frameBufferManager.defaultFrameBuffer.width);
        targetHeight = float(gRenderer->frameBufferManager.defaultFrameBuffer.height);
    }
    viewportPixels.x = int(targetWidth * x);
    // Flips y from top-based to GL's bottom-based: the top half (y 0, height 0.5) of a 720-pixel
    // target starts at pixel 360.
    viewportPixels.y = int(targetHeight * (1.0f - height - y));
    viewportPixels.width = int(targetWidth * width);
    viewportPixels.height = int(targetHeight * height);
    const float pixelHeight = targetHeight * height;
    frustumAspect = pixelHeight > 0.0f ? (targetWidth * width) / pixelHeight : 1.0f;
    // The horizontal extents depend on the aspect just computed, so the frustum is rebuilt with
    // the unchanged angle.
    setFOV(fov);
}

void CCCameraBase::refreshViewport()
{
    setupViewport(viewportX, viewportY, viewportWidth, viewportHeight, frameBufferId);
}

void CCCameraBase::setFOV(float degrees)
{
    fov = degrees;
    // Half the view height on the near plane. Dividing by 360 both halves the angle and converts
    // it to radians: 60 degrees gives tan(30°), about 0.577, and so a heightPerUnit of about
    // 1.155.
    const float c = std::tan(degrees * pi / 360.0f) * zNear;
    frustumLeft = -c * frustumAspect;
    frustumRight = c * frustumAspect;
    frustumBottom = -c;
    frustumTop = c;
    widthPerUnit = (frustumRight - frustumLeft) / zNear;
    heightPerUnit = 2.0f * c / zNear;
    // Without the OpenGL 2 renderer projectionMatrix keeps its previous value; only the extents
    // and per-unit sizes change.
    if (gRenderer && gRenderer->usingOpenGL2)
    {
        identity(projectionMatrix);
        frustum(projectionMatrix, frustumLeft, frustumRight, frustumBottom, frustumTop, zNear, zFar);
    }
}

void CCCameraBase::applyViewport() const
{
    glViewport(viewportPixels.x, viewportPixels.y, viewportPixels.width, viewportPixels.height);
    // The viewport does not limit glClear, but the scissor rectangle does while the scissor test
    // is on.
    glScissor(viewportPixels.x, viewportPixels.y, viewportPixels.width, viewportPixels.height);
}

void CCCameraBase::setLookAt(const CCVector3 &lookAt)
{
    this->lookAt = lookAt;
    refreshPosition();
    updating = true;
}

void CCCameraBase::setOffset(const CCVector3 &offset)
{
    this->offset = offset;
    refreshPosition();
    updating = true;
}

// Records the angle only; the eye moves when refreshPosition next runs, for example through
// setLookAt or setOffset.
void CCCameraBase::setRotationX(float degrees)
{
    rotation.x = degrees;
    updating = true;
}

void CCCameraBase::setRotationY(float degrees)
{
    rotation.y = degrees;
    updating = true;
}

void CCCameraBase::setRotationZ(float degrees)
{
    rotation.z = degrees;
    updating = true;
}

void CCCameraBase::rotateY(float delta)
{
    setRotationY(rotation.y + delta);
}

// Orbits the eye around the look-at point: first about the x axis, then about the y axis.
void CCCameraBase::refreshPosition()
{
    unrotatedPosition = lookAt + offset;
    CCVector3 d = offset;

    // A positive angle lowers an eye in front of the target: offset (0, 0, 10) at 90 degrees
    // becomes (0, -10, 0). Both results are computed before d is written, since each needs the old
    // y and z.
    const float ax = rotation.x * pi / 180.0f;
    const float cx = std::cos(ax), sx = std::sin(ax);
    const float y1 = d.y * cx - d.z * sx;
    const float z1 = d.y * sx + d.z * cx;
    d.y = y1;
    d.z = z1;

    // At 90 degrees an offset of (0, 0, 10) swings to (10, 0, 0).
    const float ay = rotation.y * pi / 180.0f;
    const float cy = std::cos(ay), sy = std::sin(ay);
    const float x2 = d.x * cy + d.z * sy;
    const float z2 = d.z * cy - d.x * sy;
    d.x = x2;
    d.z = z2;

    position = lookAt + d;
}

void CCCameraBase::update()
{
    moved = false;
    updateViewMatrix();
    // Restarting the stack here also discards pushes left unpopped since the last update, so
    // drawing begins from the view matrix alone.
    matrixStackIndex = 0;
    matrixStackOverflow = 0;
    matrixStack[0] = viewMatrix;
    updateFrustumPlanes();
    queryVisible();
}

void CCCameraBase::updateViewMatrix()
{
    identity(viewMatrix);

    // Look-at with up (0, 1, 0). The view matrix maps a row vector v to (v - eye) x R, so R
    // carries the eye's axes in its columns; a vertex meets the translation first.
    const CCVector3 up{0.0f, 1.0f, 0.0f};
    // The z axis points from the target back to the eye, so the camera looks down its own -z. The
    // eye must be apart from lookAt and not straight above or below it, or a cross product
    // vanishes and the axes are undefined.
    const CCVector3 zAxis = normalised(position - lookAt);
    const CCVector3 xAxis = normalised(cross(up, zAxis));
    const CCVector3 yAxis = normalised(cross(zAxis, xAxis));
    CCMatrix R;
    identity(R);
    R.m[0][0] = xAxis.x;
    R.m[1][0] = xAxis.y;
    R.m[2][0] = xAxis.z;
    R.m[0][1] = yAxis.x;
    R.m[1][1] = yAxis.y;
    R.m[2][1] = yAxis.z;
    R.m[0][2] = zAxis.x;
    R.m[1][2] = zAxis.y;
    R.m[2][2] = zAxis.z;
    ::multiply(viewMatrix, R, viewMatrix);
    ::translate(viewMatrix, -position.x, -position.y, -position.z);
}

void CCCameraBase::updateFrustumPlanes()
{
    // Planes of the combined view-projection: in GL's reading its row k is column k of the
    // stored matrix.
    CCMatrix clip;
    ::multiply(clip, viewMatrix, projectionMatrix);
    auto row = [&clip](int k, int i) { return clip.m[i][k]; };
    // Each plane is w plus or minus one clip axis, listed in FrustumPlane order: entry 0 is w - x
    // for the right side, entry 1 is w + x for the left. A point is inside where a*x + b*y + c*z +
    // d is not negative.
    const int axes[PlaneCount] = {0, 0, 1, 1, 2, 2};
    const float signs[PlaneCount] = {-1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
    for (int p = 0; p < PlaneCount; ++p)
    {
        Plane &plane = frustumPlanes[p];
        plane.a = row(3, 0) + signs[p] * row(axes[p], 0);
        plane.b = row(3, 1) + signs[p] * row(axes[p], 1);
        plane.c = row(3, 2) + signs[p] * row(axes[p], 2);
        plane.d = row(3, 3) + signs[p] * row(axes[p], 3);
        // With a unit normal the plane equation gives a distance in world units, so -5 means five
        // units outside. A zero normal is left unscaled to avoid dividing by zero.
        const float n = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
        if (n > 0.0f)
        {
            plane.a /= n;
            plane.b /= n;
            plane.c /= n;
            plane.d /= n;
        }
    }
}

void CCCameraBase::queryVisible()
{
    visibleCollideables.clear();
    if (visibleQuery)
    {
        visibleQuery(*this);
    }
    // visibleOrder has exactly this many slots, so the loop below would write past its end without
    // the cut.
    if (visibleCollideables.count() > maxVisibleCollideables)
    {
        visibleCollideables.truncate(maxVisibleCollideables);
    }
    for (int i = 0; i < visibleCollideables.count(); ++i)
    {
        // Starts in list order; entries beyond the list's count keep old values and must not be
        // read.
        visibleOrder[i] = i;
    }
}

bool CCCameraBase::unProject(float winX, float winY, float winZ, CCVector3 &out) const
{
    CCMatrix combined, inverted;
    ::multiply(combined, viewMatrix, projectionMatrix);
    if (!inverse(inverted, combined))
    {
        return false;
    }
    // Maps window pixels and depth to the -1 to 1 cube: in a 1280-pixel viewport starting at 0,
    // pixel 640 becomes 0. Depth 0 is the near plane and 1 the far plane.
    const float in[4] = {
        (winX - float(viewportPixels.x)) / float(viewportPixels.width) * 2.0f - 1.0f,
        (winY - float(viewportPixels.y)) / float(viewportPixels.height) * 2.0f - 1.0f,
        winZ * 2.0f - 1.0f,
        1.0f,
    };
    float result[4];
    for (int j = 0; j < 4; ++j)
    {
        result[j] = in[0] * inverted.m[0][j] + in[1] * inverted.m[1][j] + in[2] * inverted.m[2][j] +
                    in[3] * inverted.m[3][j];
    }
    // A point with w = 0 has no finite position; out is left untouched.
    if (result[3] == 0.0f)
    {
        return false;
    }
    out = CCVector3{result[0] / result[3], result[1] / result[3], result[2] / result[3]};
    return true;
}

bool CCCameraBase::project3D(float x, float y)
{
    // Touches count from the top and GL windows from the bottom, so 0.25 becomes 0.75.
    y = 1.0f - y;
    const float winX = float(viewportPixels.width) * x + float(viewportPixels.x);
    const float winY = float(viewportPixels.height) * y + float(viewportPixels.y);
    CCVector3 start, end;
    if (!unProject(winX, winY, 0.0f, start) || !unProject(winX, winY, 1.0f, end))
    {
        return false;
    }
    rayStart = start;
    rayEnd = end;
    const CCVector3 difference = end - start;
    // Scaling by the largest component makes distances along the ray count units of its dominant
    // axis, not true length: (3, -6, -2) becomes (0.5, -1, -0.33).
    const float largest = std::fmax(std::fabs(difference.x),
                                    std::fmax(std::fabs(difference.y), std::fabs(difference.z)));
    if (!(largest > 0.0f))
    {
        return false;
    }
    rayDirection = difference / largest;
    // With rayDirection.z at -1 this is the crossing with the plane z = 0: from z = 10, 10 - 1 *
    // 10 = 0.
    rayZPlanePoint = rayStart + rayDirection * rayStart.z;
    return true;
}

bool CCCameraBase::project3DY(float x, float y, float distance, CCVector3 &out)
{
    if (!project3D(x, y))
    {
        return false;
    }
    if (distance == -1.0f)
    {
        if (rayDirection.y == 0.0f)
        {
            return false;
        }
        // For a ray starting at y = 10 with direction y of -0.5 the distance is 20, and 10 - 0.5 *
        // 20 lands on y = 0.
        distance = rayStart.y / std::fabs(rayDirection.y);
    }
    out = rayStart + rayDirection * distance;
    return true;
}

void CCCameraBase::copyTouches(const CCTouchInput &input)
{
    const float sx = 1.0f / viewportWidth, sy = 1.0f / viewportHeight;
    for (int i = 0; i < 2; ++i)
    {
        CCScreenTouch &touch = cameraTouches[i];
        touch = input.screenTouches[i];
        // Positions are shifted and scaled, deltas only scaled, because the origin cancels out in
        // a difference. In a viewport at x 0.5 with width 0.5, position 0.75 becomes 0.5 and a
        // delta of 0.1 becomes 0.2.
        touch.startPosition.x = (touch.startPosition.x - viewportX) * sx;
        touch.startPosition.y = (touch.startPosition.y - viewportY) * sy;
        touch.position.x = (touch.position.x - viewportX) * sx;
        touch.position.y = (touch.position.y - viewportY) * sy;
        touch.frameDelta.x *= sx;
        touch.frameDelta.y *= sy;
        touch.totalDelta.x *= sx;
        touch.totalDelta.y *= sy;
        touch.releaseTotalDelta.x *= sx;
        touch.releaseTotalDelta.y *= sy;
    }
}

void CCCameraBase::copyTouches()
{
    if (gEngine && gEngine->touchInput)
    {
        copyTouches(*gEngine->touchInput);
    }
}

void CCCameraBase::pushMatrix()
{
    // The base occupies one of the 15 slots, so 14 nested pushes are stored.
    if (matrixStackIndex + 1 >= matrixStackSize)
    {
        ++matrixStackOverflow;
        return;
    }
    matrixStack[matrixStackIndex + 1] = matrixStack[matrixStackIndex];
    ++matrixStackIndex;
}

void CCCameraBase::popMatrix()
{
    // Counted pushes are the innermost, so they unwind first: after 16 pushes, two pops only lower
    // the count and the third drops a level. A pop at the base does nothing, which keeps the view
    // matrix.
    if (matrixStackOverflow > 0)
    {
        --matrixStackOverflow;
    }
    else if (matrixStackIndex > 0)
    {
        --matrixStackIndex;
    }
}

// This removes the view transform from the top as well, so what follows is placed relative to the
// eye until a pop or update().
void CCCameraBase::loadIdentity()
{
    identity(top());
}

void CCCameraBase::loadMatrix(const CCMatrix &matrix)
{
    top() = matrix;
}

void CCCameraBase::translate(float x, float y, float z)
{
    ::translate(top(), x, y, z);
}

void CCCameraBase::scale(float x, float y, float z)
{
    ::scale(top(), x, y, z);
}

void CCCameraBase::rotate(float degrees, float x, float y, float z)
{
    ::rotate(top(), degrees, x, y, z);
}

void CCCameraBase::multiply(const CCMatrix &matrix)
{
    ::multiply(top(), matrix, top());
}
