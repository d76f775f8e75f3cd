#include "engine/CCEngine.h"

#include "engine/CCFileManager.h"
#include "engine/CCFrameClock.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCLocks.h"
#include "engine/CCScalarHelpers.h"
#include "engine/CCTouchInput.h"
#include "engine/CCURLManager.h"
#include "engine/CCUpdater.h"

#include <cassert>
#include <cmath>

CCEngine *gEngine = nullptr;

namespace
{
constexpr float maxFrameDelta = 0.06666667f;
}

CCEngine::CCEngine(CCFrameClock *clock) : frameClock(clock)
{
    if (!frameClock)
    {
        ownClock = std::make_unique<CCSteadyFrameClock>();
        frameClock = ownClock.get();
    }
    // The first frame then measures from a real clock reading, not from zero.
    CCEngine::updateTime();
}

CCEngine::~CCEngine()
{
    assert(shutDown && "CCEngine deleted without shutdown(): its owner must run it first");
}

void CCEngine::shutdown()
{
    if (shutDown)
    {
        return;
    }
    shutDown = true;
    running = false;
    started = false;
    shutdownHook(true);

    while (scenes.count() > 0)
    {
        CCSceneBase *scene = scenes.last();
        scenes.removeIndex(scenes.count() - 1);
        destroyScene(scene);
    }
    while (cameras.count() > 0)
    {
        CCCameraBase *camera = cameras.last();
        cameras.removeIndex(cameras.count() - 1);
        destroyCamera(camera);
    }
    urlManager.reset();
    releaseRenderer();
    touchInput.reset();
    if (gEngine == this)
    {
        gEngine = nullptr;
    }

    // Jobs still queued are dropped without running.
    nativeJobs.deleteObjects();
    engineJobs.deleteObjects();
    backgroundJobs.deleteObjects();
    while (updaters.count() > 0)
    {
        CCUpdater *updater = updaters.last();
        updaters.removeIndex(updaters.count() - 1);
        updater->destruct();
        delete updater;
    }
    releaseCollisionTree();
    collisionTree.collideables.freeList();
}

void CCEngine::createNativeServices()
{
    urlManager = std::make_unique<CCURLManager>(&time);
}

void CCEngine::setupEngine()
{
    const bool rendererReady = setupRenderer();
    touchInput = std::make_unique<CCTouchInput>(&time);
    if (rendererReady)
    {
        startApp();
    }
    started = true;
}

bool CCEngine::updateTime()
{
    double reading = frameClock->elapsedSeconds();
    const double deadline = lastFrameTime + minFrameTime;
    // A billionth of a second short counts as there: clocks of whole milliseconds read the
    // deadline back with rounding errors.
    constexpr double kOnTime = 1.0e-9;
    if (reading + kOnTime < deadline)
    {
        // Sleeping instead of spinning keeps an idle engine from using a whole processor.
        while (reading + kOnTime < deadline)
        {
            frameClock->sleepUntil(deadline);
            reading = frameClock->elapsedSeconds();
        }
        // A wake-up a little late starts the frame on its deadline all the same, so the next
        // frame's sleep is that much shorter: otherwise every frame would be stretched by the
        // lateness and the loop would run below its cap. A stall of a frame or more counts in full;
        // below a microsecond it is the clock's rounding, kept as read.
        const double late = reading - deadline;
        if (late > 1.0e-6 && late < minFrameTime)
        {
            reading = deadline;
        }
    }
    const double realDelta = reading - lastFrameTime;
    time.realDelta = static_cast<float>(realDelta);
    time.delta = time.realDelta < maxFrameDelta ? time.realDelta : maxFrameDelta;
    lastFrameTime = reading;
    return true;
}

void CCEngine::runNativeJobs()
{
    if (nativeJobs.count() > 0)
    {
        CCLockA lock;
        // The length is read on every step: jobs queued by a running job run in this pass.
        for (int i = 0; i < nativeJobs.count(); ++i)
        {
            CCLambdaCallback *job = nativeJobs.get(i);
            job->run();
            delete job;
        }
        nativeJobs.clear();
    }
    if (urlManager)
    {
        urlManager->startRequests();
    }
}

bool CCEngine::runBackgroundJob()
{
    if (backgroundJobs.count() == 0)
    {
        return false;
    }
    CCLambdaCallback *job = nullptr;
    {
        CCLockB lock;
        job = backgroundJobs.first();
        backgroundJobs.removeIndex(0);
    }
    job->run();
    delete job;
    return true;
}

void CCEngine::updateAndRender()
{
    updateTime();
    time.lifetime += time.realDelta;

    if (engineJobs.count() > 0)
    {
        CCEngineLockA();
        CCEngineLockB();
        // Always take the head: a job queued by a running job is inserted there and runs next.
        while (engineJobs.count() > 0)
        {
            CCLambdaCallback *job = engineJobs.first();
            engineJobs.removeIndex(0);
            job->run();
            delete job;
        }
        CCEngineUnlockA();
        CCEngineUnlockB();
    }

    updateServices();
    updateEngine();

    if (renderSuspended)
    {
        return;
    }
    updateOrientation(time.delta);
    renderFrame();
}

void CCEngine::updateServices()
{
    CCFileManager::processIOQueue();
    if (urlManager)
    {
        urlManager->finishRequests();
    }
    if (collisionTree.pruneTimer > 0.0f)
    {
        collisionTree.pruneTimer -= time.realDelta;
        if (collisionTree.pruneTimer <= 0.0f)
        {
            pruneCollisionTree();
        }
    }
}

void CCEngine::updateEngine()
{
    removeFinishedScenes();

    {
        CCLockA lock;
        // Cameras copy this frame's records before ageing moves them on.
        copyTouchesToCameras();
        if (touchInput)
        {
            touchInput->update(&time);
        }
    }

    dispatchTouches();

    stepUpdaters(updaters, time.delta);

    updateScenes();
}

void CCEngine::updateOrientation(float delta)
{
    if (orientationChange != 0)
    {
        refreshSceneCameraViews();
        if (orientationChange == 2)
        {
            // One small step short of the target, so the turn below snaps onto it this frame.
            orientationCurrentAngle = orientationAngle - 0.01f;
        }
        orientationChange = 0;
    }
    if (orientationCurrentAngle != orientationAngle)
    {
        rotateTowardAngle(orientationCurrentAngle, orientationAngle, delta * 360.0f);
        orientationTurning();
    }
}

void CCEngine::restartApp()
{
    if (urlManager)
    {
        urlManager->cancelAll();
    }
    while (scenes.count() > 0)
    {
        removeScene(scenes.last());
    }
    startApp();
}

bool CCEngine::shutdownHook(bool)
{
    return false;
}

bool CCEngine::isOrientationSupported(float)
{
    return true;
}

void CCEngine::addScene(CCSceneBase *scene, int index)
{
    scenes.add(scene);
    setupScene(scene);
    if (index != -1)
    {
        scenes.move(scene, index);
    }
}

void CCEngine::removeScene(CCSceneBase *scene)
{
    if (scenes.remove(scene))
    {
        destroyScene(scene);
    }
}

void CCEngine::addCamera(CCCameraBase *camera, int index)
{
    setCameraIndex(camera, cameras.count());
    cameras.add(camera);
    if (index != -1)
    {
        cameras.move(camera, index);
    }
}

void CCEngine::addUpdater(CCUpdater *updater)
{
    if (updater)
    {
        updaters.add(updater);
    }
}

void CCEngine::queueNativeJob(CCLambdaCallback *job)
{
    if (job)
    {
        CCLockA lock;
        nativeJobs.add(job);
    }
}

void CCEngine::queueEngineJob(CCLambdaCallback *job)
{
    if (job)
    {
        CCLockA lock;
        engineJobs.insert(job, 0);
    }
}

void CCEngine::queueBackgroundJob(CCLambdaCallback *job)
{
    if (job)
    {
        CCLockB lock;
        backgroundJobs.add(job);
    }
}

void CCEngine::pause()
{
    paused = true;
    notifyScenesPaused(true);
}

void CCEngine::resume()
{
    paused = false;
    notifyScenesPaused(false);
}

void CCEngine::setOrientation(float angle, bool animate)
{
    orientationAngle = angle;
    orientationChange = animate ? 1 : 2;
    if (touchInput)
    {
        touchInput->refreshTouchMovementTolerance();
    }
}

bool CCEngine::setupRenderer()
{
    return true;
}

void CCEngine::releaseRenderer()
{
}

void CCEngine::setupScene(CCSceneBase *)
{
}

void CCEngine::destroyScene(CCSceneBase *)
{
}

void CCEngine::setCameraIndex(CCCameraBase *, int)
{
}

void CCEngine::destroyCamera(CCCameraBase *)
{
}

void CCEngine::removeFinishedScenes()
{
}

void CCEngine::copyTouchesToCameras()
{
}

void CCEngine::dispatchTouches()
{
}

void CCEngine::updateScenes()
{
}

void CCEngine::notifyScenesPaused(bool)
{
}

void CCEngine::refreshSceneCameraViews()
{
}

void CCEngine::orientationTurning()
{
}

void CCEngine::renderFrame()
{
}

void CCEngine::pruneCollisionTree()
{
}

void CCEngine::releaseCollisionTree()
{
}
