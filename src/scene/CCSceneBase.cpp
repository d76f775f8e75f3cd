#include "scene/CCSceneBase.h"

#include "engine/CCFrameTime.h"
#include "rendering/CCCameraBase.h"
#include "scene/CCCollideable.h"
#include "scene/CCObject.h"

namespace
{
// Room reserved up front so populating a scene does not reallocate its object list.
constexpr int ReservedObjects = 2048;
} // namespace

CCSceneBase::CCSceneBase()
{
    objects.reserve(ReservedObjects);
}

CCSceneBase::~CCSceneBase()
{
    objects.freeList();
    collideables.freeList();
    childScenes.freeList();
    linkedScenes.freeList();
}

void CCSceneBase::destruct()
{
    deleteLater();
    while (childScenes.count() > 0)
    {
        CCSceneBase *child = childScenes.last();
        childScenes.removeIndex(childScenes.count() - 1);
        child->destruct();
        delete child;
    }
    childScenes.freeList();
    // Each object's destruct takes it out of the list; one that fails to is taken out here, so
    // the loop always ends.
    while (objects.count() > 0)
    {
        CCObject *object = objects.first();
        object->destruct();
        if (objects.count() > 0 && objects.first() == object)
        {
            objects.removeIndex(0);
        }
        delete object;
    }
}

void CCSceneBase::setup()
{
}

void CCSceneBase::deleteLater()
{
    // Once is enough: destruct() comes through here again, and the parent and the linked scenes
    // were told already.
    if (deleteMe)
    {
        return;
    }
    // Nothing may hit this scene's collideables while they wait for deletion.
    for (int i = 0; i < collideables.count(); ++i)
    {
        collideables.get(i)->collideableType = 0;
    }
    deleteMe = true;
    // Unlink first, so a linked scene's own deleteLater does not come back here.
    while (linkedScenes.count() > 0)
    {
        CCSceneBase *linked = linkedScenes.last();
        linkedScenes.removeIndex(linkedScenes.count() - 1);
        linked->unlinkScene(this);
        linked->deleteLater();
    }
    linkedScenes.freeList();
    if (parentScene)
    {
        parentScene->deletingChild(this);
    }
}

bool CCSceneBase::handleTouches(const CCFrameTime *time)
{
    for (int i = 0; i < childScenes.count(); ++i)
    {
        if (childScenes.get(i)->handleTouches(time))
        {
            return true;
        }
    }
    return false;
}

bool CCSceneBase::handleScreenTouches(CCScreenTouch &, CCScreenTouch &, const CCFrameTime *)
{
    return false;
}

bool CCSceneBase::handleBackButton()
{
    return false;
}

bool CCSceneBase::updateScene(const CCFrameTime *time)
{
    bool result = false;
    for (int i = 0; i < objects.count();)
    {
        CCObject *object = objects.get(i);
        if (object->deleteMe > 0)
        {
            // Counting down: neither updated nor drawn, and disposed of when the count runs out.
            if (--object->deleteMe == 0)
            {
                object->destruct();
                if (i < objects.count() && objects.get(i) == object)
                {
                    objects.removeIndex(i);
                }
                delete object;
                continue;
            }
        }
        else
        {
            result |= object->update(*time);
        }
        ++i;
    }
    return result;
}

bool CCSceneBase::updateCamera(const CCFrameTime *)
{
    return false;
}

bool CCSceneBase::render(CCCameraBase *camera, int pass, bool alpha)
{
    bool drawn = false;
    if (camera && camera->index == 0)
    {
        renderObjects(camera, pass, alpha);
        drawn = true;
    }
    for (int i = 0; i < childScenes.count(); ++i)
    {
        drawn |= childScenes.get(i)->render(camera, pass, alpha);
    }
    return drawn;
}

void CCSceneBase::renderObjects(CCCameraBase *camera, int pass, bool alpha)
{
    for (int i = 0; i < objects.count(); ++i)
    {
        CCObject *object = objects.get(i);
        if (object->renderPass == pass && object->deleteMe == 0 && !object->octreeRender)
        {
            object->render(camera, alpha);
        }
    }
}

void CCSceneBase::renderOctreeObject(CCObject *object, CCCameraBase *camera, int, bool alpha)
{
    if (camera && camera->index == 0)
    {
        object->render(camera, alpha);
    }
}

bool CCSceneBase::postRender(CCCameraBase *, int, bool)
{
    return false;
}

void CCSceneBase::deletingChild(CCSceneBase *)
{
}

void CCSceneBase::refreshCameraView()
{
}

void CCSceneBase::updatingOrientation()
{
}

void CCSceneBase::appPaused()
{
}

void CCSceneBase::appResumed()
{
}

bool CCSceneBase::update(const CCFrameTime *time)
{
    bool removed = false;
    for (int i = 0; i < childScenes.count();)
    {
        CCSceneBase *child = childScenes.get(i);
        if (child->deleteMe)
        {
            removeChildScene(child);
            removed = true;
        }
        else
        {
            ++i;
        }
    }
    if (!enabled || deleteMe)
    {
        return removed;
    }

    lifetime += time->realDelta;
    bool result = updateScene(time);
    for (int i = 0; i < childScenes.count(); ++i)
    {
        result |= childScenes.get(i)->update(time);
    }
    updateCamera(time);
    // A child's camera is stepped here as well as in its own update.
    for (int i = 0; i < childScenes.count(); ++i)
    {
        result |= childScenes.get(i)->updateCamera(time);
    }
    return result;
}

void CCSceneBase::addChildScene(CCSceneBase *scene)
{
    // Set before setup(), so that the child can already reach its parent there.
    scene->parentScene = this;
    childScenes.add(scene);
    scene->setup();
}

void CCSceneBase::removeChildScene(CCSceneBase *scene)
{
    // A scene that is not a child is left alone: deleting it here would leave its real owner with
    // a dead pointer.
    if (!childScenes.remove(scene))
    {
        return;
    }
    scene->destruct();
    delete scene;
}

void CCSceneBase::linkScene(CCSceneBase *scene)
{
    // The link goes one way; for both scenes to go together whichever is deleted first, each has
    // to link the other.
    linkedScenes.add(scene);
}

void CCSceneBase::unlinkScene(CCSceneBase *scene)
{
    linkedScenes.remove(scene);
}

void CCSceneBase::setParent(CCSceneBase *scene)
{
    parentScene = scene;
}

void CCSceneBase::removeObject(CCObject *object)
{
    // The object may already have joined another scene, and that newer link must survive.
    if (objects.remove(object) && object->inScene == this)
    {
        object->inScene = nullptr;
    }
}
