// The scene's per-frame driver, deferred deletion of objects and scenes, child and linked scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CCFrameTime.h"
#include "rendering/CCCameraBase.h"
#include "scene/CCObject.h"
#include "scene/CCSceneBase.h"

namespace
{
// Kept outside the object, so the deleted flag can still be read after the destructor has set it.
struct ObjectLog
{
    int updates = 0;
    int renders = 0;
    bool deleted = false;
};

class CountingObject : public CCObject
{
public:
    explicit CountingObject(ObjectLog *log) : log(log) {}
    ~CountingObject() override { log->deleted = true; }
    bool update(const CCFrameTime &time) override
    {
        ++log->updates;
        return CCObject::update(time);
    }
    void render(CCCameraBase *, bool) override { ++log->renders; }

    ObjectLog *log;
};

using Log = std::vector<std::string>;

// Writes its calls into a log shared by several scenes, so a test can check the order between
// parent and child. updateScene still runs the base code, while updateCamera only records.
class RecordingScene : public CCSceneBase
{
public:
    RecordingScene(const char *name, Log *log) : name(name), log(log) {}
    ~RecordingScene() override { log->push_back(name + " deleted"); }
    void setup() override { log->push_back(name + " setup"); }
    bool updateScene(const CCFrameTime *time) override
    {
        log->push_back(name + " updateScene");
        return CCSceneBase::updateScene(time);
    }
    bool updateCamera(const CCFrameTime *) override
    {
        log->push_back(name + " updateCamera");
        return false;
    }
    void deletingChild(CCSceneBase *child) override
    {
        // The cast holds because the scenes in this file get no children but RecordingScene
        // objects.
        log->push_back(name + " deletingChild " + static_cast<RecordingScene *>(child)->name);
    }

    std::string name;
    Log *log;
};

// The two deltas differ so that a test can tell them apart: a lifetime of 0.1 after one frame has
// grown by realDelta, not by delta.
CCFrameTime frame()
{
    CCFrameTime time;
    time.realDelta = 0.1f;
    time.delta = 0.0666667f;
    return time;
}
} // namespace

TEST(SceneBase, ObjectMarkedForDeletionIsSkippedThenDeletedInTheSecondFrame)
{
    // Declared before the scene because locals are destroyed in reverse order and the scene's
    // destructor still writes here.
    Log log;
    RecordingScene scene("scene", &log);
    CCCameraBase camera; // index 0: the base scene draws through the first camera
    ObjectLog kept;
    ObjectLog doomed;
    (new CountingObject(&kept))->addToScene(&scene);
    CountingObject *going = new CountingObject(&doomed);
    going->addToScene(&scene);
    const CCFrameTime time = frame();

    going->deleteLater();
    scene.update(&time);
    // Neither object changes its render pass, so this call covers both; only the deletion mark
    // keeps going from being drawn.
    scene.render(&camera, going->renderPass, false);
    EXPECT_EQ(doomed.updates, 0);
    EXPECT_EQ(doomed.renders, 0);
    EXPECT_FALSE(doomed.deleted);

    // The pointer going dangles after this update. No second render follows, so kept ends with two
    // updates but one render.
    scene.update(&time);
    EXPECT_TRUE(doomed.deleted);
    EXPECT_EQ(scene.objects.count(), 1);
    // The walk goes on behind a deleted object.
    EXPECT_EQ(kept.updates, 2);
    EXPECT_EQ(kept.renders, 1);

    scene.destruct();
    EXPECT_TRUE(kept.deleted);
    EXPECT_EQ(scene.objects.count(), 0);
}

TEST(SceneBase, DriverAgesUpdatesChildrenAndStepsChildCamerasTwice)
{
    Log log;
    RecordingScene *parent = new RecordingScene("parent", &log);
    RecordingScene *child = new RecordingScene("child", &log);
    parent->addChildScene(child);
    EXPECT_EQ(child->parentScene, parent);
    const CCFrameTime time = frame();

    log.clear();
    parent->update(&time);
    // The child steps its camera within its own update and once more after the parent's camera,
    // hence its two entries.
    const Log expected = {"parent updateScene", "child updateScene", "child updateCamera", "parent updateCamera",
                          "child updateCamera"};
    EXPECT_EQ(log, expected);
    EXPECT_FLOAT_EQ(parent->lifetime, 0.1f);

    // A disabled scene is not updated (nor its children).
    parent->enabled = false;
    log.clear();
    EXPECT_FALSE(parent->update(&time));
    EXPECT_TRUE(log.empty());
    EXPECT_FLOAT_EQ(parent->lifetime, 0.1f);

    parent->destruct();
    delete parent;
    EXPECT_EQ(log.back(), "parent deleted");
}

TEST(SceneBase, DeletingAChildDeletesItsLinkedScenesAtTheParentsNextUpdate)
{
    Log log;
    RecordingScene parent("parent", &log);
    // Created on the heap because the parent deletes its children.
    RecordingScene *arena = new RecordingScene("arena", &log);
    RecordingScene *hud = new RecordingScene("hud", &log);
    parent.addChildScene(arena);
    parent.addChildScene(hud);
    arena->linkScene(hud);
    hud->linkScene(arena);

    log.clear();
    arena->deleteLater();
    EXPECT_TRUE(arena->deleteMe);
    EXPECT_TRUE(hud->deleteMe);
    EXPECT_EQ(arena->linkedScenes.count(), 0);
    EXPECT_EQ(hud->linkedScenes.count(), 0);
    // The links run both ways, yet each scene is reported once, and the linked hud comes before
    // arena itself.
    const Log told = {"parent deletingChild hud", "parent deletingChild arena"};
    EXPECT_EQ(log, told);

    // The scenes finish the frame; the parent removes them at its next update, even while
    // disabled.
    parent.enabled = false;
    const CCFrameTime time = frame();
    log.clear();
    EXPECT_TRUE(parent.update(&time));
    // Removal follows the order in which the children were added, not the order in which they were
    // reported above.
    const Log removed = {"arena deleted", "hud deleted"};
    EXPECT_EQ(log, removed);
    EXPECT_EQ(parent.childScenes.count(), 0);

    // Removing a scene that is not a child leaves it alone.
    RecordingScene stranger("stranger", &log);
    // The stranger lives on the stack, so deleting it here would free memory that never came from
    // new.
    parent.removeChildScene(&stranger);
    EXPECT_FALSE(stranger.deleteMe);
    parent.destruct();
}
