/*
 * Holds a position, a rotation and an optional scale, and turns them into a model matrix on
 * demand. The setters store a value and raise a dirty flag; refreshModelMatrix then rebuilds once,
 * however many changes came before. Code that writes the fields directly must call
 * dirtyModelMatrix itself, or the old matrix stays in use.
 */
#include "rendering/CCRenderable.h"

#include <cmath>

namespace
{
// Brings an angle into [0, 360): 3700 is over the limit and fmod makes it 100, while -30 becomes
// 330 with one addition.
float wrapDegrees(float value)
{
    // A NaN would pass through every comparison below and stay in the rotation through all later
    // additions.
    if (!std::isfinite(value))
    {
        return 0.0f;
    }
    // Whole turns are stepped off one at a time; a value many turns out is reduced first so
    // the loops stay short.
    if (std::fabs(value) > 3600.0f)
    {
        value = std::fmod(value, 360.0f);
    }
    while (value >= 360.0f)
    {
        value -= 360.0f;
    }
    while (value < 0.0f)
    {
        value += 360.0f;
    }
    // A tiny negative value comes back as exactly 360 after the addition.
    return value >= 360.0f ? 0.0f : value;
}
} // namespace

CCRenderable::CCRenderable() : positionPtr(&position)
{
    identity(modelMatrix);
    identity(worldMatrix);
}

CCRenderable::~CCRenderable()
{
    delete scale;
}

void CCRenderable::destruct()
{
    delete scale;
    // Cleared because the destructor deletes it again and setScale allocates only when it is null.
    scale = nullptr;
}

void CCRenderable::dirtyModelMatrix()
{
    updateModelMatrix = true;
}

void CCRenderable::dirtyWorldMatrix()
{
    updateWorldMatrix = true;
}

void CCRenderable::composeModelMatrix(const CCVector3 &offset)
{
    identity(modelMatrix);
    ::translate(modelMatrix, position.x, position.y, position.z);
    if (offset.x != 0.0f || offset.y != 0.0f || offset.z != 0.0f)
    {
        ::translate(modelMatrix, offset.x, offset.y, offset.z);
    }
    if (scale)
    {
        ::scale(modelMatrix, scale->x, scale->y, scale->z);
    }
    // A zero angle would change nothing, so its rotation is skipped.
    if (rotation.x != 0.0f)
    {
        rotate(modelMatrix, rotation.x, 1.0f, 0.0f, 0.0f);
    }
    if (rotation.y != 0.0f)
    {
        rotate(modelMatrix, rotation.y, 0.0f, 1.0f, 0.0f);
    }
    if (rotation.z != 0.0f)
    {
        rotate(modelMatrix, rotation.z, 0.0f, 0.0f, 1.0f);
    }
}

void CCRenderable::refreshModelMatrix()
{
    if (updateModelMatrix)
    {
        composeModelMatrix(CCVector3{});
        updateModelMatrix = false;
        dirtyWorldMatrix();
    }
}

void CCRenderable::setPosition(float x, float y, float z)
{
    position = CCVector3{x, y, z};
    dirtyModelMatrix();
}

void CCRenderable::translate(float x, float y, float z)
{
    position.x += x;
    position.y += y;
    position.z += z;
    dirtyModelMatrix();
}

void CCRenderable::rotationUpdated()
{
    dirtyModelMatrix();
}

void CCRenderable::setRotationY(float degrees)
{
    // Stored without wrapping: 450 stays 450 until rotateY(10) makes it 460 and wraps it to 100.
    rotation.y = degrees;
    rotationUpdated();
}

void CCRenderable::rotateX(float degrees)
{
    rotation.x = wrapDegrees(rotation.x + degrees);
    rotationUpdated();
}

void CCRenderable::rotateY(float degrees)
{
    rotation.y = wrapDegrees(rotation.y + degrees);
    rotationUpdated();
}

void CCRenderable::rotateZ(float degrees)
{
    rotation.z = wrapDegrees(rotation.z + degrees);
    rotationUpdated();
}

void CCRenderable::setScale(float x, float y, float z)
{
    if (!scale)
    {
        scale = new CCVector3();
    }
    *scale = CCVector3{x, y, z};
    dirtyModelMatrix();
}
