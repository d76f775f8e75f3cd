#pragma once

#include "engine/CCEngine.h"

#include <vector>

// The engine with its scene steps filled in: scene set-up and disposal, removal of finished
// scenes, touch dispatch from the last scene to the first, scene updates, pause and orientation
// notices; the device renderer and texture manager, the cameras (index, touch copies,
// deletion) and drawing every camera's two passes.
class CCSceneEngine : public CCEngine
{
public:
    // Creates the collision tree and lets the cameras query it.
    explicit CCSceneEngine(CCFrameClock *clock = nullptr);

protected:
    void setupScene(CCSceneBase *scene) override;
    void destroyScene(CCSceneBase *scene) override;
    void removeFinishedScenes() override;
    void dispatchTouches() override;
    void updateScenes() override;
    void notifyScenesPaused(bool paused) override;
    void refreshSceneCameraViews() override;
    void orientationTurning() override;
    void pruneCollisionTree() override;
    void releaseCollisionTree() override;

    // Renderer, cameras and drawing (rendering helper).
    bool setupRenderer() override;
    void releaseRenderer() override;
    void setCameraIndex(CCCameraBase *camera, int index) override;
    void destroyCamera(CCCameraBase *camera) override;
    void copyTouchesToCameras() override;
    void renderFrame() override;

private:
    // Both passes of one camera: opaque part, then transparent part, of the scenes and of the
    // camera's visible collideables.
    void renderCamera(CCCameraBase *camera);
    void renderVisible(CCCameraBase *camera, int pass, bool alpha);
    // The order of the camera's opaque part: as found, with the backdrops moved last, so that
    // the depth test turns away what the others cover before it is shaded. The others keep
    // their order: drawing an object refreshes where its indicators sit in the collision tree,
    // which decides the order of equal transparent objects in the next frame. Left whole when
    // an opaque object draws without depth testing or writing, as the order then shows.
    void orderOpaque(const CCCameraBase &camera);

    std::vector<int> opaqueOrder; // indices into the camera's visible list
};
