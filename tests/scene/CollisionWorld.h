#pragma once

#include "engine/CCFrameClock.h"
#include "engine/CCVector3.h"
#include "scene/CCCollideable.h"
#include "scene/CCSceneBase.h"
#include "scene/CCSceneEngine.h"

#include <memory>

// A clock whose sleeps take no time: frame times are handed in by the tests.
class CollisionTestClock : public CCFrameClock
{
public:
    long long elapsedMilliseconds() const override { return now; }
    void sleepMilliseconds(int milliseconds) override { now += milliseconds; }
    long long now = 0;
};

// A headless engine (it owns the collision tree) with one scene that owns the collideables
// the tests add. No window, no GL.
class CollisionTestEngine : public CCSceneEngine
{
public:
    explicit CollisionTestEngine(CCFrameClock *clock) : CCSceneEngine(clock) { gEngine = this; }
    void startApp() override {}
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

    CollisionTestClock clock;
    std::unique_ptr<CollisionTestEngine> engine;
    CCSceneBase *scene; // owned; destructed and deleted with the world
};
