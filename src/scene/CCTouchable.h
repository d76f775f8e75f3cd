#pragma once

#include "engine/CCTypedList.h"
#include "scene/CCTouchAction.h"

class CCLambdaCallback;

class CCCameraBase;
class CCObject;
struct CCScreenTouch;
struct CCVector3;

// The touch interface of a tile, called by its UI scene for every touch event after the scene's
// ray test. It lives with the scene that calls it; the tiles implementing it are in ui/.
class CCTouchable
{
public:
    // A touch that began on this tile is in progress.
    bool touching = false;
    // A tap was released; its callbacks wait for the press animation to finish.
    bool releasePending = false;

    // The four event lists own their callbacks; each runs on every event of its kind.
    CCTypedList<CCLambdaCallback> pressedCallbacks;
    CCTypedList<CCLambdaCallback> movedCallbacks;
    CCTypedList<CCLambdaCallback> releasedCallbacks;
    CCTypedList<CCLambdaCallback> lostCallbacks;

    CCTouchable() = default;
    CCTouchable(const CCTouchable &) = delete;
    CCTouchable &operator=(const CCTouchable &) = delete;
    virtual ~CCTouchable();

    // Returns true when this tile consumed the event. hitObject is what the scene's ray hit
    // (null for nothing) and hitPosition where.
    virtual bool routeTouch(CCCameraBase *camera, CCObject *hitObject, const CCVector3 &hitPosition,
                            const CCScreenTouch &touch, CCTouchAction action) = 0;
    // The press response at a tile-relative point (-1..1 across the face).
    virtual void applyTouch(float x, float y, const CCScreenTouch &touch, CCTouchAction action) = 0;
    virtual void reportTouchMove(float x, float y, const CCScreenTouch &touch, CCTouchAction action) = 0;
    virtual void endTouch(CCTouchAction action) = 0;
    // Finishes a release: runs the released callbacks when pending and lets the tile rise.
    virtual void settleTouch() = 0;

    virtual void firePressedCallbacks();
    virtual void fireMovedCallbacks();
    virtual void fireReleasedCallbacks();
    virtual void fireLostCallbacks();

    // Runs the callbacks that were in the list when the event began; one added by a running
    // callback waits for the next event. Stops when a callback destroyed the tile itself.
    void runCallbacks(CCTypedList<CCLambdaCallback> &callbacks);
};
