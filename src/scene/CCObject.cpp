/*
 * Keeps a tree of scene objects: links parents and children, steps them, draws them and tears them
 * down. update() and render() walk from an object down through its children, while shouldCollide()
 * and the transparency marks walk up through parent. Teardown takes two steps, destruct() to
 * unlink and release, then delete; owned updaters, children and models go through the same pair.
 */
#include "scene/CCObject.h"

#include "engine/CCFrameTime.h"
#include "engine/CCUpdater.h"
#include "rendering/CCCameraBase.h"
#include "rendering/CCModelBase.h"
#include "rendering/CCRenderState.h"
#include "scene/CCSceneBase.h"

#include <utility>

CCObject::~CCObject()
{
    releaseParts();
}

void CCObject::releaseParts()
{
    for (int i = 0; i < updaters.count(); ++i)
    {
        updaters.get(i)->destruct();
    }
    updaters.deleteObjects();

    // Each child removes itself from this list as it is destructed, so take them from a copy.
    CCTypedList<CCObject> doomed(std::move(children));
    for (int i = 0; i < doomed.count(); ++i)
    {
        CCObject *child = doomed.get(i);
        // With parent cleared, the child's destruct() does not call back into removeChild() on
        // this object.
        child->parent = nullptr;
        child->destruct();
    }
    doomed.deleteObjects();

    if (model)
    {
        model->destruct();
        delete model;
        // releaseParts() runs again from the destructor after destruct(), and the null keeps the
        // model from being deleted twice.
        model = nullptr;
    }
}

// Call this before delete: ~CCObject() only releases the parts and does not take the object out of
// its scene or parent.
void CCObject::destruct()
{
    if (inScene)
    {
        removeFromScene();
    }
    else if (parent)
    {
        parent->removeChild(this);
        parent = nullptr;
    }
    releaseParts();
    CCRenderable::destruct();
}

void CCObject::dirtyWorldMatrix()
{
    CCRenderable::dirtyWorldMatrix();
    for (int i = 0; i < children.count(); ++i)
    {
        children.get(i)->dirtyWorldMatrix();
    }
}

void CCObject::addToScene(CCSceneBase *scene)
{
    inScene = scene;
    scene->objects.add(this);
}

void CCObject::removeFromScene()
{
    // Runs while inScene is still set, so an override can still reach the scene.
    deactivate();
    if (inScene)
    {
        inScene->removeObject(this);
    }
    inScene = nullptr;
}

void CCObject::deactivate()
{
}

bool CCObject::shouldCollide(CCObject *other, bool initialCall)
{
    if (other == this)
    {
        return false;
    }
    // Asking upwards makes each ancestor compare itself too, so by these rules a child does not
    // collide with its parent or grandparent, but may with a sibling.
    return parent ? parent->shouldCollide(other, initialCall) : true;
}

bool CCObject::update(const CCFrameTime &time)
{
    bool active = false;
    for (int i = 0; i < updaters.count(); ++i)
    {
        // The |= has no short circuit, so later updaters are stepped even when an earlier one is
        // already active.
        active |= updaters.get(i)->update(time.delta);
    }
    for (int i = 0; i < children.count(); ++i)
    {
        active |= children.get(i)->update(time);
    }
    return active;
}

void CCObject::render(CCCameraBase *camera, bool alpha)
{
    // Returning before pushMatrix() keeps the stack balanced. An object without the
    // transparentParent mark ends the transparent part for its whole subtree.
    if (!shouldRender || (alpha && !transparentParent) || !gCurrentCamera)
    {
        return;
    }
    gCurrentCamera->pushMatrix();
    refreshModelMatrix();
    gCurrentCamera->multiply(modelMatrix);
    // Each model matches just one of the two parts, but the children are visited in both, since
    // theirs may differ.
    if (alpha == transparent)
    {
        renderModel(alpha);
    }
    for (int i = 0; i < children.count(); ++i)
    {
        children.get(i)->render(camera, alpha);
    }
    gCurrentCamera->popMatrix();
}

void CCObject::renderModel(bool alpha)
{
    if (!model)
    {
        return;
    }
    if (disableCulling)
    {
        CCDisableCulling();
    }
    // The transparent part runs with depth testing off and blending on; the opaque part the
    // other way round.
    if (alpha)
    {
        if (readDepth)
        {
            CCEnableDepthTest();
        }
        // Each state changed for this model is put back after the draw, so the next object starts
        // from the defaults of its part.
        if (readDepth && !writeDepth)
        {
            CCSetDepthWrite(false);
        }
        model->render(alpha);
        if (readDepth && !writeDepth)
        {
            CCSetDepthWrite(true);
        }
        if (readDepth)
        {
            CCDisableDepthTest();
        }
    }
    else if (!readDepth)
    {
        CCDisableDepthTest();
        model->render(alpha);
        CCEnableDepthTest();
    }
    else
    {
        if (!writeDepth)
        {
            CCSetDepthWrite(false);
        }
        model->render(alpha);
        if (!writeDepth)
        {
            CCSetDepthWrite(true);
        }
    }
    if (disableCulling)
    {
        CCEnableCulling();
    }
}

void CCObject::deleteLater()
{
    // addToTree() and reinsertIntoTree() turn away anything with deleteMe above 0, so a
    // collideable cannot be listed again during its last frames.
    deleteMe = 2;
    deactivate();
}

// The child must have left any earlier parent first; otherwise two lists would own it.
void CCObject::addChild(CCObject *child)
{
    children.add(child);
    child->parent = this;
    if (!transparentParent && child->transparentParent)
    {
        markTransparentParents();
    }
}

bool CCObject::removeChild(CCObject *child)
{
    // child->parent is left as it was; destruct() clears it itself after this call.
    if (!children.remove(child))
    {
        return false;
    }
    if (children.count() == 0)
    {
        children.freeList();
    }
    return true;
}

void CCObject::addUpdater(CCUpdater *updater)
{
    updaters.add(updater);
}

void CCObject::removeUpdater(CCUpdater *updater)
{
    updaters.remove(updater);
}

// Starts at this object and goes to the top, because render() tests the mark at each level and one
// unmarked ancestor would hide the transparent child.
void CCObject::markTransparentParents()
{
    for (CCObject *object = this; object; object = object->parent)
    {
        object->transparentParent = true;
    }
}

void CCObject::setTransparent(bool value)
{
    transparent = value;
    for (CCObject *object = this; object; object = object->parent)
    {
        object->transparentParent = value;
    }
    // Overwrites an earlier choice, so set readDepth after this call to keep depth testing on a
    // transparent model.
    readDepth = !value;
}
