#pragma once

#include "engine/CCLazyCallback.h"
#include "engine/CCTypedList.h"
#include "scene/CCSceneBase.h"
#include "scene/CCTouchAction.h"

class CCObject;

class CCCameraAppUI;
class CCCollideable;
class CCLambdaCallback;
class CCUpdater;
struct CCPoint;

// Base of every menu and game scene: it owns a camera, draws only through it, and runs the
// standard touch behaviour: tiles first, then dragging, swiping and two-finger rotation of the
// camera within the scroll limits.
class CCSceneAppUI : public CCSceneBase, public virtual CCLazyCallback
{
public:
    CCCameraAppUI *camera = nullptr; // owned; created by setup, removed from the engine by destruct
    // When false, a camera refresh keeps the top edge of the view in place instead of the centre.
    bool cameraCentred = false;
    // A vertical swipe left the camera scrolling on its own.
    bool releaseScrolling = false;
    // Where the camera's look-at target may rest.
    float scrollLimitMinX = 0.0f;
    float scrollLimitMaxX = 0.0f;
    float scrollLimitMaxY = 0.0f;
    float scrollLimitMinY = 0.0f;
    // The view must be recomputed at the next camera update; touches are ignored meanwhile.
    bool refreshPending = false;
    CCTypedList<CCLambdaCallback> orientationCallbacks; // owned; run by refreshCameraView

    // Identity of the touch being handled (a CCScreenTouch activeTouch), null when none.
    const void *currentTouch = nullptr;
    bool dragging = false;     // the current touch moved beyond the tolerance
    bool verticalDrag = false; // it started with more vertical than horizontal movement

    // Tiles tested by touch rays (collideables that are CCTouchables); not owned, they are also
    // objects of this scene. A tile leaves the list when it leaves the scene.
    CCTypedList<CCCollideable> tiles;
    CCTypedList<CCObject> cameraFollowers; // CCObject moved to the camera's look-at point, not owned
    CCTypedList<CCUpdater> updaters;       // owned; run by updateScene

    CCSceneAppUI();
    ~CCSceneAppUI() override;

    void destruct() override;
    void setup() override;
    bool handleTouches(const CCFrameTime *time) override;
    bool handleScreenTouches(CCScreenTouch &touch1, CCScreenTouch &touch2, const CCFrameTime *time) override;
    bool updateScene(const CCFrameTime *time) override;
    bool updateCamera(const CCFrameTime *time) override;
    // How fast the camera closes on its target: slow when settling, quick while a finger drags.
    virtual float cameraSpeed() const;
    bool render(CCCameraBase *camera, int pass, bool alpha) override;
    void renderOctreeObject(CCObject *object, CCCameraBase *camera, int pass, bool alpha) override;
    void refreshCameraView() override;
    void updatingOrientation() override;

    // The touch may be handled by this scene: it is held and began inside this scene's
    // viewport (whether it was released in this frame is the caller's business).
    virtual bool touchAllowed(CCScreenTouch &touch);
    virtual bool handleOneTouch(CCScreenTouch &touch);
    virtual bool handleTwoTouches(CCScreenTouch &touch1, CCScreenTouch &touch2);
    virtual void touchBegin(CCScreenTouch &touch);
    virtual void twoTouchBegin(CCScreenTouch &touch1, CCScreenTouch &touch2);
    virtual bool touchPressed(CCScreenTouch &touch);
    virtual bool startDragIfMoved(CCScreenTouch &touch, float delta[2]);
    virtual bool touchMoving(CCScreenTouch &touch, const float delta[2]);
    virtual bool touchReleased(CCScreenTouch &touch, CCTouchAction action);
    // 2: a tile consumed the event; 1: the ray hit a tile but none consumed it; 0: no hit.
    virtual int handleTilesTouch(CCScreenTouch &touch, CCTouchAction action);
    virtual bool touchCameraMoving(CCScreenTouch &touch, float x, float y);
    virtual bool touchCameraZooming(float amount);
    virtual bool touchCameraRotating(float x, float y);
    virtual bool touchReleaseSwipe(CCScreenTouch &touch);
    // Scenes override these two to fit their content; the base allows no scrolling.
    virtual void updateScrollLimits();
    virtual void lockCameraView();
    virtual void scrollToTop();

    // Tiles that screens create join the touch tests through this (once each).
    void addTile(CCCollideable *tile);
    void removeTile(CCCollideable *tile);
    // The scene owns the updater from here on.
    void addUpdater(CCUpdater *updater);

protected:
    // Makes the scene's camera and hands it to the engine. A camera put at a given place in the
    // engine's list (engineIndex other than -1) moves those behind it up by one, so every
    // camera's index is set again.
    void createCamera(float x = 0.0f, float y = 0.0f, float width = 1.0f, float height = 1.0f, int engineIndex = -1);
    // Mean movement per frame of the touch over the last quarter second.
    static CCPoint averageRecentDelta(const CCScreenTouch &touch);
};
