#pragma once

#include "engine/CCBaseType.h"
#include "engine/CCTypedList.h"

class CCCameraBase;
class CCCollideable;
class CCObject;
struct CCFrameTime;
struct CCScreenTouch;

// The unit the engine updates, renders and offers touches to. A scene owns its objects and its
// child scenes; linked scenes share its lifetime (deleting one deletes the others) but are owned
// elsewhere. Deletion is deferred: deleteLater() marks, and the owner (the engine for top-level
// scenes, the parent for children) destructs and deletes the scene at its next update.
class CCSceneBase : public CCBaseType
{
public:
    bool enabled = true; // a disabled scene is still drawn, but not updated
    bool deleteMe = false;
    CCTypedList<CCObject> objects;           // owned; objects add and remove themselves
    CCTypedList<CCCollideable> collideables; // CCCollideable registered with the collision tree, not owned
    CCSceneBase *parentScene = nullptr;      // told through deletingChild when this scene goes
    CCTypedList<CCSceneBase> childScenes;    // owned
    CCTypedList<CCSceneBase> linkedScenes;   // not owned
    float lifetime = 0.0f;                   // seconds this scene was updated, unclamped

    CCSceneBase();
    ~CCSceneBase() override;
    CCSceneBase(const CCSceneBase &) = delete;
    CCSceneBase &operator=(const CCSceneBase &) = delete;

    // Marks the scene for deletion, then disposes of its child scenes and its objects.
    void destruct() override;
    // Called once when the scene is added to the engine or to a parent.
    virtual void setup();
    // Stops collisions with this scene's collideables, marks it (and its linked scenes) for
    // deletion and tells the parent.
    virtual void deleteLater();
    virtual bool handleTouches(const CCFrameTime *time);
    virtual bool handleScreenTouches(CCScreenTouch &touch1, CCScreenTouch &touch2, const CCFrameTime *time);
    // True when the scene used the request.
    virtual bool handleBackButton();
    virtual bool updateScene(const CCFrameTime *time);
    virtual bool updateCamera(const CCFrameTime *time);
    virtual bool render(CCCameraBase *camera, int pass, bool alpha);
    virtual void renderObjects(CCCameraBase *camera, int pass, bool alpha);
    // Draws one of the camera's visible collideables that belongs to this scene.
    virtual void renderOctreeObject(CCObject *object, CCCameraBase *camera, int pass, bool alpha);
    virtual bool postRender(CCCameraBase *camera, int pass, bool alpha);
    virtual void deletingChild(CCSceneBase *child);
    virtual void refreshCameraView();
    virtual void updatingOrientation();
    virtual void appPaused();
    virtual void appResumed();

    // The per-frame driver: removes finished child scenes, then updates this scene and its
    // children unless disabled or marked for deletion.
    bool update(const CCFrameTime *time);
    void addChildScene(CCSceneBase *scene);
    // Destructs and deletes the scene; nothing happens when it is not a child of this one.
    void removeChildScene(CCSceneBase *scene);
    void linkScene(CCSceneBase *scene);
    void unlinkScene(CCSceneBase *scene);
    void setParent(CCSceneBase *scene);
    void addCollideable(CCCollideable *collideable);
    void removeCollideable(CCCollideable *collideable);
    void removeObject(CCObject *object);
};
