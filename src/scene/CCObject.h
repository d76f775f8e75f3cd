#pragma once

#include "engine/CCTypedList.h"
#include "rendering/CCRenderable.h"

struct CCFrameTime;
class CCCameraBase;
class CCModelBase;
class CCSceneBase;
class CCUpdater;

// The thing a scene holds: at most one model, child objects drawn relative to it, its own
// per-frame updaters, a render pass, depth and transparency settings and a deletion countdown.
// Collideables (collision tree membership, ray tests) derive from it.
class CCObject : public CCRenderable
{
public:
    bool enabled = true;            // disabled: skipped by ray tests, ignored by tiles; still drawn
    CCSceneBase *inScene = nullptr; // the scene whose objects list holds this one
    int deleteMe = 0;               // frames until the scene deletes it; 0 while alive
    CCObject *parent = nullptr;     // null for a top-level object
    CCModelBase *model = nullptr;   // owned; may be null
    int renderPass = 1;             // the engine pass (0 or 1) that draws it
    bool octreeRender = false;      // drawn from the camera's visible list, not the scene's
    bool readDepth = true;
    bool writeDepth = true;
    bool disableCulling = false;
    bool transparent = false;        // drawn in the transparent part of its pass
    bool transparentParent = false;  // this or a descendant is transparent
    CCTypedList<CCObject> children;  // owned
    CCTypedList<CCUpdater> updaters; // owned

    CCObject() = default;
    ~CCObject() override;

    // Leaves the scene (or the parent), then destructs and deletes updaters, children and model.
    void destruct() override;
    // Also marks every child, recursively.
    void dirtyWorldMatrix() override;

    virtual void addToScene(CCSceneBase *scene);
    virtual void removeFromScene();
    // Leaves whatever outside structure refers to this object; empty for plain objects.
    virtual void deactivate();
    // False for this object itself; otherwise the parent's answer, or true at the top.
    virtual bool shouldCollide(CCObject *other, bool initialCall);
    // Steps every updater and child; true while anything is still active. Finished updaters
    // stay in the list: their owner removes them.
    virtual bool update(const CCFrameTime &time);
    // Places this object on the camera's matrix stack, draws its model in the matching part
    // of the pass and recurses into the children.
    virtual void render(CCCameraBase *camera, bool alpha);
    // The model with this object's depth and culling settings.
    virtual void renderModel(bool alpha);

    // deleteMe = 2 and deactivate: the scene deletes it two frames later.
    void deleteLater();
    void addChild(CCObject *child);
    // Not deleted; false when it is not a child.
    bool removeChild(CCObject *child);
    void addUpdater(CCUpdater *updater);
    // Removes the first equal entry, keeping order; not deleted.
    void removeUpdater(CCUpdater *updater);
    // Transparent models are drawn without depth testing unless readDepth is turned back on.
    void setTransparent(bool value = true);

private:
    void markTransparentParents();
    void releaseParts();
};
