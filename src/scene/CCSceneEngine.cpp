/*
 * Carries out the scene, camera and drawing steps of a frame for the engine. Drawing goes from
 * renderFrame to renderCamera, which updates the camera, builds the opaque order and then, in each
 * of two passes, draws the opaque part before the transparent one. The camera's visible list ties
 * these steps together: opaqueOrder and the camera's visibleOrder both hold indices into it, so
 * they are of use only as long as that list stays as it is. gRenderer and gCurrentCamera follow
 * the renderer and camera in use and are cleared when those go.
 */
#include "scene/CCSceneEngine.h"

#include "scene/CCSceneBase.h"

#include "rendering/CCCameraBase.h"
#include "rendering/CCDeviceRenderer.h"
#include "rendering/CCMathTypes.h"
#include "rendering/CCRenderState.h"
#include "rendering/CCSquareBatch.h"
#include "rendering/CCTextureManager.h"
#include "scene/CCCollideable.h"
#include "scene/CCCollisionQueries.h"
#include "scene/CCOctree.h"

CCSceneEngine::CCSceneEngine(CCFrameClock *clock) : CCEngine(clock)
{
    collisionTree.root = createCollisionTreeRoot();
    // The query is stored on the class, not on one camera, so a single assignment serves every
    // camera.
    CCCameraBase::visibleQuery = cameraVisibleQuery;
}

void CCSceneEngine::setupScene(CCSceneBase *scene)
{
    scene->setup();
}

void CCSceneEngine::destroyScene(CCSceneBase *scene)
{
    scene->destruct();
    delete scene;
}

void CCSceneEngine::removeFinishedScenes()
{
    // The index advances only past a scene that stays. After a removal the next scene moves into
    // the same slot: with A, B, C and B marked, C lands at index 1 and would be skipped if i moved
    // on.
    for (int i = 0; i < scenes.count();)
    {
        CCSceneBase *scene = scenes.get(i);
        if (scene->deleteMe)
        {
            removeScene(scene);
        }
        else
        {
            ++i;
        }
    }
}

void CCSceneEngine::dispatchTouches()
{
    // Later scenes are drawn over earlier ones in the transparent part, so they get the touch
    // first. The first scene that returns true keeps it from those below.
    for (int i = scenes.count() - 1; i >= 0; --i)
    {
        if (scenes.get(i)->handleTouches(&time))
        {
            break;
        }
    }
}

void CCSceneEngine::updateScenes()
{
    for (int i = 0; i < scenes.count(); ++i)
    {
        scenes.get(i)->update(&time);
    }
}

void CCSceneEngine::notifyScenesPaused(bool paused)
{
    for (int i = 0; i < scenes.count(); ++i)
    {
        CCSceneBase *scene = scenes.get(i);
        if (paused)
        {
            scene->appPaused();
        }
        else
        {
            scene->appResumed();
        }
    }
}

void CCSceneEngine::refreshSceneCameraViews()
{
    for (int i = 0; i < scenes.count(); ++i)
    {
        scenes.get(i)->refreshCameraView();
    }
}

void CCSceneEngine::orientationTurning()
{
    for (int i = 0; i < cameras.count(); ++i)
    {
        cameras.get(i)->updating = true;
    }
    for (int i = 0; i < scenes.count(); ++i)
    {
        scenes.get(i)->updatingOrientation();
    }
}

// ---- Renderer, cameras and drawing (rendering helper) ----

namespace
{
float distanceSquared(const CCVector3 &a, const CCVector3 &b)
{
    const CCVector3 d = a - b;
    return dot(d, d);
}

// The draw order of visible transparent objects: ascending drawOrder; between two objects at
// 200, the one farther from the camera first (squared distances, difference truncated).
bool drawsBefore(const CCCollideable *a, const CCCollideable *b, const CCVector3 &eye)
{
    if (a->drawOrder != b->drawOrder)
    {
        return a->drawOrder < b->drawOrder;
    }
    if (a->drawOrder == 200)
    {
        // With a at squared distance 9 and b at 4 the difference is -5, so a is drawn first. With
        // 9 and 8.5 it is -0.5, which truncates to 0, and the two keep the order they had.
        return int(distanceSquared(*b->positionPtr, eye) - distanceSquared(*a->positionPtr, eye)) < 0;
    }
    return false;
}

// Insertion sort of the draw order: stable, and safe with the truncating comparison (which is
// not a strict weak ordering, so std::sort must not see it). Visible lists are short.
void sortVisible(CCCameraBase *camera)
{
    int *order = camera->visibleOrder;
    const int count = camera->visibleCollideables.count();
    for (int i = 1; i < count; ++i)
    {
        // Everything before i is already in order. The item is lifted out and larger entries shift
        // up by one until its slot is found; only the indices move, never the visible list itself.
        const int item = order[i];
        const CCCollideable *object = camera->visibleCollideables.get(item);
        int j = i;
        while (j > 0 && drawsBefore(object, camera->visibleCollideables.get(order[j - 1]), camera->position))
        {
            order[j] = order[j - 1];
            --j;
        }
        order[j] = item;
    }
}
} // namespace

bool CCSceneEngine::setupRenderer()
{
    // This can run again with a renderer already in place. The textures are unloaded while the old
    // renderer still exists, and the texture manager itself is kept for the new one.
    if (textureManager)
    {
        textureManager->unloadAllTextures();
    }
    delete renderer;
    renderer = nullptr;
    gRenderer = nullptr;

    renderer = new CCDeviceRenderer();
    gRenderer = renderer;
    const bool ready = renderer->setup(true);
    // Created even when the renderer failed to set up, so textureManager is not null after this
    // call; only the white texture and the OpenGL setup depend on success.
    if (!textureManager)
    {
        textureManager = new CCTextureManager(&time);
    }
    if (ready)
    {
        textureManager->loadWhiteTexture();
        renderer->setupOpenGL();
    }
    CCCameraBase::visibleQuery = cameraVisibleQuery;
    return ready;
}

void CCSceneEngine::releaseRenderer()
{
    delete textureManager;
    textureManager = nullptr;
    delete renderer;
    renderer = nullptr;
    gRenderer = nullptr;
}

void CCSceneEngine::setCameraIndex(CCCameraBase *camera, int index)
{
    camera->index = index;
}

void CCSceneEngine::destroyCamera(CCCameraBase *camera)
{
    // Cleared before the delete so that the global never points at a freed camera.
    if (gCurrentCamera == camera)
    {
        gCurrentCamera = nullptr;
    }
    delete camera;
}

void CCSceneEngine::copyTouchesToCameras()
{
    if (!touchInput)
    {
        return;
    }
    for (int i = 0; i < cameras.count(); ++i)
    {
        cameras.get(i)->copyTouches(*touchInput);
    }
}

void CCSceneEngine::renderFrame()
{
    if (!renderer)
    {
        return;
    }
    renderer->clear();
    if (textureManager)
    {
        textureManager->updateLoadThrottle();
    }
    // The marks are cleared once for the whole frame, ahead of the camera loop. Clearing them per
    // camera would wipe what an earlier camera's turn had set.
    for (int i = 0; i < collisionTree.collideables.count(); ++i)
    {
        collisionTree.collideables.get(i)->visible = false;
    }
    for (int i = 0; i < cameras.count(); ++i)
    {
        CCCameraBase *camera = cameras.get(i);
        if (camera->enabled && camera->frameBufferId == -1)
        {
            renderCamera(camera);
        }
    }
    gCurrentCamera = nullptr;
    renderer->finishFrame();
}

void CCSceneEngine::renderCamera(CCCameraBase *camera)
{
    gCurrentCamera = camera;
    camera->applyViewport();
    CCSetApplyProjection(true);
    camera->update();
    // Must follow the camera's update and precede the first renderVisible, which indexes
    // opaqueOrder by position in this camera's visible list. One order serves both passes.
    orderOpaque(*camera);
    CCBeginSquareBatching();
    for (int pass = 0; pass < 2; ++pass)
    {
        CCDisableBlend();
        CCEnableDepthTest();
        for (int i = 0; i < scenes.count(); ++i)
        {
            scenes.get(i)->render(camera, pass, false);
        }
        renderVisible(camera, pass, false);
        if (pass == 1 && (renderer->debugFlags & 4) && collisionTree.root)
        {
            renderTree(collisionTree.root);
        }

        CCEnableBlend();
        CCDisableDepthTest();
        for (int i = 0; i < scenes.count(); ++i)
        {
            scenes.get(i)->render(camera, pass, true);
        }
        // Only the second pass sorts, and it sorts visibleOrder in place; the first pass draws its
        // transparent objects in the order the camera holds.
        if (pass == 1)
        {
            sortVisible(camera);
        }
        renderVisible(camera, pass, true);
        for (int i = 0; i < scenes.count(); ++i)
        {
            scenes.get(i)->postRender(camera, pass, true);
        }
    }
    CCEndSquareBatching();
    CCSetApplyProjection(false);
}

void CCSceneEngine::orderOpaque(const CCCameraBase &camera)
{
    const int count = camera.visibleCollideables.count();
    opaqueOrder.clear();
    bool depthTested = true;
    for (int i = 0; i < count; ++i)
    {
        const CCCollideable *object = camera.visibleCollideables.get(i);
        // Transparent objects have no say here. One opaque object that lacks depth reading or
        // writing turns the flag off for the whole list.
        depthTested = depthTested && (object->transparent || (object->readDepth && object->writeDepth));
        if (!object->opaqueBackdrop)
        {
            opaqueOrder.push_back(i);
        }
    }
    if (!depthTested)
    {
        // Drops the partial order, and the loop below then adds every index in turn. For four
        // objects with a backdrop at index 1 the result is 0, 2, 3, 1 when depth tested and 0, 1,
        // 2, 3 otherwise. Either way each index appears exactly once, which renderVisible relies
        // on.
        opaqueOrder.clear();
    }
    for (int i = 0; i < count; ++i)
    {
        if (!depthTested || camera.visibleCollideables.get(i)->opaqueBackdrop)
        {
            opaqueOrder.push_back(i);
        }
    }
}

void CCSceneEngine::renderVisible(CCCameraBase *camera, int pass, bool alpha)
{
    for (int i = 0; i < camera->visibleCollideables.count(); ++i)
    {
        const int index = alpha ? camera->visibleOrder[i] : opaqueOrder[static_cast<size_t>(i)];
        CCCollideable *object = camera->visibleCollideables.get(index);
        // Each object is drawn in the one pass its renderPass names, by the scene it belongs to.
        // An object without a scene is skipped.
        if (object->renderPass == pass && object->inScene)
        {
            object->inScene->renderOctreeObject(object, camera, pass, alpha);
        }
    }
}

void CCSceneEngine::pruneCollisionTree()
{
    pruneTree(collisionTree.root);
}

void CCSceneEngine::releaseCollisionTree()
{
    deleteCollisionTree(collisionTree.root);
    // The null root keeps the debug drawing in renderCamera from walking a deleted tree.
    collisionTree.root = nullptr;
}
