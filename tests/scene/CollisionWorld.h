#pragma once

#include "TestSceneEngine.h"

#include "engine/CCFrameClock.h"
#include "engine/CCVector3.h"
#include "scene/CCCollideable.h"
#include "scene/CCSceneBase.h"

#include <memory>

// The headless engine, with one scene that owns the collideables the tests add.
class CollisionTestEngine : public TestSceneEngine
{
public:
    using TestSceneEngine::TestSceneEngine;
    // One frame of services: the prune countdown runs on realDelta.
    void runServices(float realDelta)
    {
        time.realDelta = realDelta;
        time.delta = realDelta;
        updateServices();
    }
};

class CollisionWorld
{
public:
    CollisionWorld() : engine(std::make_unique<CollisionTestEngine>(&clock)), scene(new CCSceneBase()) {}
    ~CollisionWorld()
    {
        scene->destruct();
        delete scene;
    }
    CollisionWorld(const CollisionWorld &) = delete;
    CollisionWorld &operator=(const CollisionWorld &) = delete;

    template <typename T = CCCollideable> T *add(const CCVector3 &position, const CCVector3 &halfExtents, int flags = 0)
    {
        T *collideable = new T();
        collideable->setCollisionBounds(halfExtents.x, halfExtents.y, halfExtents.z);
        collideable->setPosition(position.x, position.y, position.z);
        collideable->collideableType |= flags;
        collideable->addToScene(scene);
        return collideable;
    }

    CCManualFrameClock clock;
    std::unique_ptr<CollisionTestEngine> engine;
    CCSceneBase *scene; // owned; destructed and deleted with the world
};
