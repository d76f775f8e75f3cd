#pragma once

#include "engine/CCText.h"
#include "engine/CCTypedList.h"
#include "engine/CCVector3.h"
#include "scene/CCObject.h"

class CCOctree;

class CCMovementInterpolator;

// Collision type bits; game classes add their own above these.
enum CCCollisionFlags
{
    CCCollisionInTree = 1,     // takes part in collisions and is in the collision tree
    CCCollisionStatic = 2,     // level scenery: the only kind pathCollisionCheck tests
    CCCollisionTouchable = 16, // a touchable tile: skipped by movement, found by touch rays
};

// An object with an axis-aligned collision box centred on its position (boxes never rotate),
// type flags, an owner it never collides with and the collideables it owns. While in a scene it
// is also in the engine's collision tree, and moving it moves it through the tree.
class CCCollideable : public CCObject
{
public:
    explicit CCCollideable(const char *objectID = nullptr);
    ~CCCollideable() override;

    void destruct() override;
    void setPosition(float x, float y, float z) override;
    void translate(float x, float y, float z) override;
    void addToScene(CCSceneBase *scene) override;
    void removeFromScene() override;
    // Leaves the tree and cuts the ownership links both ways.
    void deactivate() override;
    // Symmetric, and through both owner chains: a bullet never hits its character, nor anything
    // else the character owns.
    bool shouldCollide(CCObject *other, bool initialCall) override;
    void renderModel(bool alpha) override;

    // Debug view (renderer debug bit 2): the box, axis-aligned whatever the rotation.
    virtual void renderCollisionBox();
    // Null in the base; characters and pickups name their kind.
    virtual const char *getType();
    virtual const CCText &getID();
    // The collideable that blocks this one when it overlaps other; null lets it pass.
    virtual CCCollideable *requestCollisionWith(CCCollideable *other);
    // Asked by a collideable moving into this one (with its velocity); the base blocks.
    virtual CCCollideable *collisionResponse(CCCollideable *from, float x, float y, float z);
    virtual int reportAttack(CCCollideable *attacker, float force, float damage, float x, float y, float z);
    virtual bool isMoveable();
    // Refuses to close a loop of owners (which would make shouldCollide recurse forever) and
    // takes the collideable away from a previous owner first.
    virtual void addOwned(CCCollideable *collideable);
    virtual void removeOwned(CCCollideable *collideable);
    virtual void ownerDeleted(CCCollideable *deletedOwner);

    void setCollisionBounds(float hx, float hy, float hz);
    void setCollisionBounds(float h) { setCollisionBounds(h, h, h); }
    void setCollisionBoundsXZ(float h, float hy) { setCollisionBounds(h, hy, h); }
    void setCollisionSize(float width, float height, float depth);
    void setCollisionSize(float width, float height) { setCollisionSize(width, height, width); }
    void setCollisionSize(float size) { setCollisionSize(size, size, size); }
    // Rebuilds aabbMin/aabbMax when updateCollisions is set (and, with onlyIfCollideable, only
    // while bit 1 is set).
    void refreshAABB(bool onlyIfCollideable);
    void createMovementInterpolator(bool updateCollisions);

    int collideableType = 0;   // CCCollisionFlags bits
    CCVector3 collisionBounds; // half extents
    struct CollisionSize
    {
        float width = 1.0f;  // 2 x the larger of the x and z half extents
        float height = 1.0f; // 2 x the y half extent
    } collisionSize;
    float inverseBoundsXZ = 2.0f;
    float inverseBoundsY = 2.0f;
    CCVector3 aabbMin;
    CCVector3 aabbMax;
    bool updateCollisions = true;
    CCTypedList<CCOctree> octreeLeaves; // CCOctree leaves listing this collideable, not owned
    int drawOrder = 100;                // among visible transparent objects; 200 sorts by camera distance
    // Everything opaque stands on it or in front of it (a floor): drawn after the other opaque
    // objects, so that the parts they cover fail the depth test instead of being shaded twice.
    bool opaqueBackdrop = false;
    bool visible = false;            // found in a camera's frustum this frame
    CCCollideable *owner = nullptr;  // not owned
    CCTypedList<CCCollideable> owns; // not owned: they are scene objects
    CCText collideableID;
    // Owned by this object's updater list, which deletes it; null until created.
    CCMovementInterpolator *movementInterpolator = nullptr;

    // Marks which query last collected this collideable (scene/CCCollisionQueries.cpp).
    unsigned long long octreeQueryStamp = 0;

private:
    void leaveTreeAndOwners();
};
