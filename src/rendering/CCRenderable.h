#pragma once

#include "engine/CCBaseType.h"
#include "engine/CCVector3.h"
#include "rendering/CCMatrix.h"

// Anything with a position, a rotation, an optional scale and a cached model matrix: the base
// of models and of scene objects.
class CCRenderable : public CCBaseType
{
public:
    bool shouldRender = true; // false hides this and everything below it
    // Translation, then scale, then rotations about x, y and z.
    CCMatrix modelMatrix;
    bool updateModelMatrix = true;
    // Kept for a world transform; nothing reads them yet.
    bool updateWorldMatrix = true;
    CCMatrix worldMatrix;
    CCVector3 *positionPtr;     // &position: code working on any renderable reads through it
    CCVector3 rotation;         // degrees
    CCVector3 *scale = nullptr; // owned; no scaling while null
    CCVector3 position;

    CCRenderable();
    ~CCRenderable() override;
    CCRenderable(const CCRenderable &) = delete;
    CCRenderable &operator=(const CCRenderable &) = delete;

    // Frees the scale.
    void destruct() override;
    virtual void dirtyModelMatrix();
    virtual void dirtyWorldMatrix();
    // Rebuilds the model matrix when dirty, then marks the world matrix dirty.
    virtual void refreshModelMatrix();
    virtual void setPosition(float x, float y, float z);
    virtual void translate(float x, float y, float z);
    virtual void rotationUpdated();

    void setPosition(const CCVector3 &position) { setPosition(position.x, position.y, position.z); }
    void setPositionX(float x) { setPosition(x, position.y, position.z); }
    void setPositionY(float y) { setPosition(position.x, y, position.z); }
    void setPositionXY(float x, float y) { setPosition(x, y, position.z); }
    void setPositionXZ(float x, float z) { setPosition(x, position.y, z); }
    void setPositionYZ(float y, float z) { setPosition(position.x, y, z); }
    void setRotationY(float degrees);
    // Add to one rotation component and wrap it into [0, 360).
    void rotateX(float degrees);
    void rotateY(float degrees);
    void rotateZ(float degrees);
    // Allocates the scale on first use; any scale, even (1, 1, 1), then costs a scale step.
    void setScale(float x, float y, float z);
    void setScale(float uniform) { setScale(uniform, uniform, uniform); }

protected:
    // Writes modelMatrix: the position, then offset (a move along the parent's axes), scale and
    // the rotations about x, y and z. Leaves the dirty flags alone.
    void composeModelMatrix(const CCVector3 &offset);
};
