#pragma once

#include "engine/CCFrameTime.h"
#include "engine/CCTypedList.h"

#include <memory>

class CCFrameClock;
class CCLambdaCallback;
class CCTouchInput;
class CCURLManager;
class CCUpdater;

// These live in the layers above the engine. The engine only holds and orders them; every call
// into them goes through the protected hooks below, which CCSceneEngine (scene/) fills in.
class CCRenderer;
class CCTextureManager;
class CCCameraBase;
class CCSceneBase;
class CCOctree;
class CCCollideable;

// Everything that lives for the whole run, and the one frame sequence: clock, queued jobs,
// services, scene and updater updates, rendering. The platform calls runNativeJobs,
// runBackgroundJob and updateAndRender from every paint; a bare engine runs the same sequence
// without a window, so benchmarks and simulations drive it directly.
class CCEngine
{
public:
    bool running = true; // while false the platform stops painting
    bool paused = false;
    bool started = false;         // set when setupEngine finished
    bool renderSuspended = false; // frames update but draw nothing (a web page covers the view)

    CCRenderer *renderer = nullptr;             // owned; created by setupRenderer, freed by releaseRenderer
    std::unique_ptr<CCTouchInput> touchInput;   // created by setupEngine
    CCTextureManager *textureManager = nullptr; // owned, like renderer
    std::unique_ptr<CCURLManager> urlManager;   // created by createNativeServices

    CCTypedList<CCCameraBase> cameras; // owned; a camera keeps its index in this list
    CCTypedList<CCSceneBase> scenes;   // owned; update and drawing order, touches go last to first

    struct CollisionTree
    {
        CCOctree *root = nullptr;                // owned; created and released by the scene engine
        float pruneTimer = 0.0f;                 // seconds until empty branches are pruned; not running at 0
        CCTypedList<CCCollideable> collideables; // every collideable in the tree, not owned
    } collisionTree;

    CCTypedList<CCUpdater> updaters; // owned

    CCFrameTime time;
    double lastFrameTime = 0.0; // clock reading at the previous frame start, seconds
    float minFrameTime = 0.02f; // frame cap: 50 frames per second at most

    // Owned CCLambdaCallbacks, each deleted after it ran. Native jobs run on the platform side
    // at the start of a paint; engine jobs inside the frame, newest first.
    CCTypedList<CCLambdaCallback> nativeJobs;
    CCTypedList<CCLambdaCallback> engineJobs;
    CCTypedList<CCLambdaCallback> backgroundJobs;

    // Screen orientation in degrees. The desktop keeps the target at 0; a resize re-applies it
    // so every scene refreshes its camera view in the next frame.
    float orientationAngle = 0.0f;        // target
    float orientationCurrentAngle = 0.0f; // displayed
    int orientationChange = 0;            // 0 none, 1 changed, 2 changed and applied at once

    // The clock is not owned and must outlive the engine; without one the engine runs on a
    // steady clock of its own. Construction reads the clock once (and may wait up to a frame).
    explicit CCEngine(CCFrameClock *clock = nullptr);
    // Deleting needs shutdown() to have run: the release steps reach the layers above through
    // virtual hooks, which no longer reach them once a destructor runs.
    virtual ~CCEngine();
    CCEngine(const CCEngine &) = delete;
    CCEngine &operator=(const CCEngine &) = delete;

    virtual void createNativeServices();
    virtual void setupEngine();
    // Frame clock and cap: sleeps until the frame's deadline, minFrameTime after the previous
    // frame start; a frame woken a little late still starts on its deadline.
    virtual bool updateTime();
    virtual void runNativeJobs();
    virtual void updateAndRender();
    virtual bool runBackgroundJob();
    virtual void startApp() = 0;
    virtual void updateEngine();
    virtual void updateServices();
    virtual void restartApp();
    virtual bool shutdownHook(bool);
    virtual bool isOrientationSupported(float angle);
    // The platform's Back key (Backspace on the desktop). True when a scene used it; the bare
    // engine has no scenes that could.
    virtual bool backKeyPressed() { return false; }

    // The engine owns the scene from here on; setup runs before the move to index.
    void addScene(CCSceneBase *scene, int index = -1);
    // Destructs and deletes the scene; nothing happens when it is not in the list.
    void removeScene(CCSceneBase *scene);
    void addCamera(CCCameraBase *camera, int index = -1);
    void addUpdater(CCUpdater *updater);
    void queueNativeJob(CCLambdaCallback *job);
    void queueEngineJob(CCLambdaCallback *job);
    void queueBackgroundJob(CCLambdaCallback *job);

    // Stops the engine and releases everything it holds, in this order: the scenes from the last
    // to the first, the cameras, the URL manager (cancelling its requests), the texture manager
    // and the renderer, the touch input, then the queued jobs (dropped unrun), the updaters and
    // the collision tree. Its owner runs it once, before deleting the engine, on the whole
    // engine and, where there is a window, with the GL context current; a second call does
    // nothing.
    void shutdown();
    bool isShutDown() const { return shutDown; }

    void pause();
    void resume();
    void setOrientation(float angle, bool animate);

protected:
    // setupEngine's renderer steps: the transparent draw-order comparison, a fresh renderer
    // (published as gRenderer), the texture manager and the initial GL state. False when the
    // renderer could not be set up; startApp then does not run. A bare engine has nothing to
    // set up and reports true.
    virtual bool setupRenderer();
    // Frees the texture manager and the renderer (engine destruction).
    virtual void releaseRenderer();
    virtual void setupScene(CCSceneBase *scene);
    // destruct() and delete.
    virtual void destroyScene(CCSceneBase *scene);
    virtual void setCameraIndex(CCCameraBase *camera, int index);
    virtual void destroyCamera(CCCameraBase *camera);
    // updateEngine steps: scenes marked deleteMe are removed with removeScene; every camera
    // copies the touch slots into its viewport (under lock A); scenes are offered the touches
    // from the last to the first until one takes them; every scene runs its update.
    virtual void removeFinishedScenes();
    virtual void copyTouchesToCameras();
    virtual void dispatchTouches();
    virtual void updateScenes();
    // appPaused or appResumed on every scene, in list order.
    virtual void notifyScenesPaused(bool paused);
    // Orientation step: refreshCameraView on every scene after a change, then, on every frame
    // the displayed angle turns, each camera is marked for a view refresh and every scene gets
    // updatingOrientation.
    virtual void refreshSceneCameraViews();
    virtual void orientationTurning();
    // Clear, every on-screen camera's two passes, finishFrame.
    virtual void renderFrame();
    virtual void pruneCollisionTree();
    virtual void releaseCollisionTree();

private:
    void updateOrientation(float delta);

    bool shutDown = false;
    std::unique_ptr<CCFrameClock> ownClock;
    CCFrameClock *frameClock = nullptr;
};

// The one engine; null while none exists.
extern CCEngine *gEngine;
