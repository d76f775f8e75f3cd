/*
 * Provides the arena that the game modes build on: its level, markers, HUD, tap movement and
 * camera. setup() creates the camera before the level and the HUD last, and destruct() drops the
 * references again. A tapped destination waits in pendingMove until updateScene() passes it to the
 * local player's updater and to the server. In each frame the camera methods choose a target, and
 * stepCamera() clamps it to the playable area and moves the camera towards it.
 */
#include "game/SceneGameDirevezod.h"

#include "engine/CCColour.h"
#include "engine/CCEngine.h"
#include "engine/CCFileManager.h"
#include "engine/CCFrameTime.h"
#include "engine/CCScalarHelpers.h"
#include "engine/CCTouchInput.h"
#include "game/ArenaKeyControl.h"
#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/CollideableFloor.h"
#include "game/CollideableIndicator.h"
#include "game/CollideableWall.h"
#include "game/GameHUDInterface.h"
#include "game/GameServerLink.h"
#include "game/GameSounds.h"
#include "game/SceneGameUI.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCModelObj.h"
#include "rendering/CCPrimitiveObj.h"

#include <algorithm>
#include <ctime>

#ifndef KORVELIN_CLIENT_ID
// Must be a string literal, because the level texture's path is joined from adjacent literals. The
// default gives Resources/tanks/levels/level_tanks_texture.png.
#define KORVELIN_CLIENT_ID "tanks"
#endif

namespace
{
const char *const kLevelTexture = "Resources/" KORVELIN_CLIENT_ID "/levels/level_" KORVELIN_CLIENT_ID "_texture.png";
const char *const kParticlesObj = "Resources/common/levels/level_particles.obj";
const char *const kParticlesTexture = "Resources/common/levels/level_particles_diffuse.png";
const char *const kTapMarkerTexture = "Resources/common/fx/fx_character_highlight_texture.png";

const char *const kTargetMarkerTexture = "Resources/common/fx/fx_character_shooting_texture.png";

const CCColour kTapMarkerColour{0.75f, 0.75f, 1.0f, 1.0f};
// A warm yellow: apart from the blue of the player's own rings and the red of the enemies'.
const CCColour kTargetMarkerColour{1.0f, 0.9f, 0.4f, 0.9f};
constexpr float kTargetMarkerWidth = 2.6f; // of the target's width: round its highlight ring
constexpr float kTargetMarkerSpin = 360.0f;
constexpr float kTargetMarkerFade = 1.5f; // alpha per second once the shot is over
constexpr float kMarkerSpin = 720.0f;
constexpr float kMarkerFade = 0.5f;
constexpr float kParticleLayerSpin = 2.5f;
} // namespace

// Null names become empty strings. The half sizes are set here as well as in createLevel(), so
// they are usable before setup().
SceneGameDirevezod::SceneGameDirevezod(const char *gameID, const char *modeName, float arenaSize)
    : gameID(gameID ? gameID : ""), modeName(modeName ? modeName : ""), arenaSize(arenaSize),
      halfWidth(arenaSize * 0.5f * playableFraction), halfDepth(arenaSize * 0.5f * playableFraction),
      random(static_cast<std::uint32_t>(std::time(nullptr)))
{
}

// Defaulted here, where the included headers give the smart pointers for the HUD and key control
// complete types to delete.
SceneGameDirevezod::~SceneGameDirevezod() = default;

void SceneGameDirevezod::destruct()
{
    GameSounds::menuMusic();
    // A nonzero deleteMe means deletion is already under way, so it is not requested twice.
    if (localPlayer && localPlayer->deleteMe == 0)
    {
        localPlayer->deleteLater();
    }
    pendingMove.reset();
    CCSceneAppUI::destruct();
    localPlayer = nullptr;
    tapMarker = nullptr;
    targetMarker = nullptr;
    markedTarget = nullptr;
    floor = nullptr;
    enemies.freeList();
    waveCharacters.freeList();
    characters.freeList();
    particleLayers.freeList();
    staticObjects.freeList();
    pickups.freeList();
    // hud may point at the object ownHUD holds, so it is cleared before that object goes.
    hud = nullptr;
    ownHUD.reset();
}

GameHUDInterface *SceneGameDirevezod::createHUD()
{
    // Without a renderer (simulations, tests) nothing is drawn: the HUD only keeps its values.
    if (gEngine && gEngine->renderer)
    {
        SceneGameUI *scene = new SceneGameUI(this);
        gEngine->addScene(scene); // last, so it draws over the arena; the engine owns it
        return scene;
    }
    // Here the arena itself is the owner, while the scene above belongs to the engine. The caller
    // gets a borrowed pointer either way and must not delete it.
    ownHUD = std::make_unique<GameHUDInterface>();
    return ownHUD.get();
}

void SceneGameDirevezod::setup()
{
    GameSounds::matchMusic();
    keyControl = std::make_unique<ArenaKeyControl>(*this);
    if (!camera)
    {
        // First, so the HUD's camera draws over the arena.
        createCamera(0.0f, 0.0f, 1.0f, 1.0f, 0);
    }
    CCSceneAppUI::setup();
    cameraCentred = true;
    camera->targetOffset = CCVector3{0.0f, 0.0f, cameraDistance};
    camera->setOffset(camera->targetOffset);
    camera->setRotationX(cameraTilt);

    // Has to come before createLevel(), so that nothing the new level may add is wiped.
    pathNetwork.clear();
    createLevel();

    tapMarker = new CollideableIndicator(static_cast<CCSceneBase *>(this), kTapMarkerTexture);
    tapMarker->setWidth(halfWidth * 0.1f);
    tapMarker->setColour(kTapMarkerColour);
    tapMarker->setPosition(0.0f, tapMarkerHeight, 0.0f);

    targetMarker = new CollideableIndicator(static_cast<CCSceneBase *>(this), kTargetMarkerTexture);
    targetMarker->setColour(kTargetMarkerColour);
    // The ring stays invisible until markTarget() raises its alpha.
    targetMarker->setAlpha(0.0f);

    clampCameraTarget();
    hud = createHUD();
}

void SceneGameDirevezod::createLevel()
{
    // Worked out again from arenaSize, so the walls below match its current value. The playable
    // area is square.
    halfWidth = arenaSize * 0.5f * playableFraction;
    halfDepth = halfWidth;

    floor = new CollideableFloor(this, arenaSize, kLevelTexture);

    // The particle layers are decoration: if the file is missing or fails to load, the floor and
    // walls are still built.
    if (CCFileManager::doesFileExist(kParticlesObj, ResourcePackage))
    {
        for (int layer = 0; layer < 2; ++layer)
        {
            CCModelObj *mesh = CCModelObj::loadObjModel(kParticlesObj, ResourcePackage, true);
            if (!mesh)
            {
                break;
            }
            mesh->setTexture(kParticlesTexture, ResourcePackage, true, false);
            mesh->setColour(CCColour{});
            const float width = mesh->primitive->size.x;
            // Stretches the mesh over the whole arena: a mesh 50 wide in an arena of 200 gets a
            // scale of 4. A width of zero keeps a scale of 1 and avoids the division.
            mesh->setScale(width > 0.0f ? arenaSize / width : 1.0f);
            CCObject *particles = new CCObject();
            particles->model = mesh;
            particles->setTransparent(true);
            if (layer == 1)
            {
                // A quarter turn keeps the second copy of the same mesh from lying exactly over
                // the first. Both later spin at the same speed, so the angle between them stays.
                particles->rotateY(90.0f);
            }
            particles->addToScene(this);
            particleLayers.add(particles);
        }
    }

    struct WallPlace
    {
        float x, z, length, outX, outZ;
    };
    // Walls are moved outward by half their thickness so they do not take up playable space. With
    // a halfWidth of 90 and a thickness of 4, a side wall's line goes from 90 to 92, and a wall
    // centred on it has its inner face at 90.
    const float gap = CollideableWall::thickness * 0.5f;
    const WallPlace walls[] = {
        {-halfWidth, 0.0f, 2.0f * halfDepth, -gap, 0.0f},
        {halfWidth, 0.0f, 2.0f * halfDepth, gap, 0.0f},
        {0.0f, -halfDepth, 2.0f * halfWidth, 0.0f, -gap},
        {0.0f, halfDepth, 2.0f * halfWidth, 0.0f, gap},
    };
    for (const WallPlace &place : walls)
    {
        CollideableWall *wall = new CollideableWall();
        wall->setup(this, place.x, place.z, place.length, wallHeight);
        wall->translate(place.outX, 0.0f, place.outZ);
    }
}

bool SceneGameDirevezod::updateScene(const CCFrameTime *time)
{
    const float delta = time->delta;
    waves.update(delta, waveCharacters.count() > 0);
    GameSounds::listenFrom(camera);
    if (keyControl)
    {
        keyControl->update(delta);
    }

    for (int i = 0; i < particleLayers.count(); ++i)
    {
        particleLayers.get(i)->rotateY(kParticleLayerSpin * delta);
    }

    if (pendingMove)
    {
        // A tap walks once the finger has been up for a moment and is not dragging; without any
        // touch input there is no finger to wait for.
        const bool released = !gEngine || !gEngine->touchInput ||
                              gEngine->touchInput->screenTouches[0].timeSinceRelease > tapToMoveDelay;
        // While the finger is down or dragging the move is kept, not dropped, and is tried again
        // next frame.
        if (released && !dragging)
        {
            if (localPlayer && localPlayer->updater)
            {
                localPlayer->updater->gotoLocation(*pendingMove);
            }
            if (gGameServerLink)
            {
                // Sent as fractions of the half sizes, with y unchanged: x = 45 in an arena with a
                // halfWidth of 90 goes out as 0.5. A receiver has to scale it back by its own half
                // sizes.
                gGameServerLink->sendGotoLocation(
                    CCVector3{pendingMove->x / halfWidth, pendingMove->y, pendingMove->z / halfDepth});
            }
            // Cleared even if there was no player or server to take it, so a tap is handled once.
            pendingMove.reset();
        }
    }

    // Runs before the marker's update, so the ring is placed where the target stands after the
    // push.
    pushCharactersApart();
    updateTargetMarker(delta);

    if (tapMarker)
    {
        const float alpha = tapMarker->getAlpha();
        if (alpha > 0.0f)
        {
            tapMarker->rotateY(kMarkerSpin * delta);
            // From an alpha of 1 the marker fades out in two seconds, making four turns on the
            // way.
            tapMarker->setAlpha(std::max(0.0f, alpha - kMarkerFade * delta));
        }
    }
    return CCSceneAppUI::updateScene(time);
}

void SceneGameDirevezod::markTarget(CharacterPlayer *target)
{
    // A null target only clears the pointer; updateTargetMarker() then hides the ring.
    markedTarget = target;
    if (targetMarker && target)
    {
        // Bounds are taken as half sizes and the larger side decides: 10 by 8 gives 10 * 2 * 2.6 =
        // 52.
        targetMarker->setWidth(std::max(target->collisionBounds.x, target->collisionBounds.z) * 2.0f *
                               kTargetMarkerWidth);
        targetMarker->setAlpha(kTargetMarkerColour.alpha);
        targetMarker->setPosition(target->position.x, tapMarkerHeight, target->position.z);
    }
}

void SceneGameDirevezod::updateTargetMarker(float delta)
{
    if (!targetMarker)
    {
        return;
    }
    if (!markedTarget)
    {
        targetMarker->setAlpha(0.0f);
        return;
    }
    // The target is read every frame until its ring has faded, so markedTarget must be cleared
    // before that character is deleted.
    const CCVector3 &at = markedTarget->position;
    targetMarker->setPosition(at.x, tapMarkerHeight, at.z);
    targetMarker->rotateY(kTargetMarkerSpin * delta);
    const bool shooting = localPlayer && localPlayer->updater &&
                          localPlayer->updater->shootState != CharacterUpdaterPlayer::ShootStateIdle;
    if (!shooting)
    {
        // The ring holds its alpha while the player shoots. Afterwards it keeps following the
        // target as it fades, from 0.9 to nothing in 0.6 seconds.
        const float alpha = std::max(0.0f, targetMarker->getAlpha() - kTargetMarkerFade * delta);
        targetMarker->setAlpha(alpha);
        if (alpha <= 0.0f)
        {
            markedTarget = nullptr;
        }
    }
}

void SceneGameDirevezod::followLocalPlayer()
{
    if (localPlayer && camera)
    {
        // Only x and z follow the player; the target's height stays as it was.
        camera->targetLookAt.x = localPlayer->position.x;
        camera->targetLookAt.z = localPlayer->position.z;
        camera->updating = true;
    }
}

void SceneGameDirevezod::clampCameraTarget()
{
    if (!camera)
    {
        return;
    }
    // A player at x = 100 with a halfWidth of 90 leaves the camera looking at 90, so the view
    // stops at the edge.
    camera->targetLookAt.x = clampFloat(camera->targetLookAt.x, -halfWidth, halfWidth);
    camera->targetLookAt.z = clampFloat(camera->targetLookAt.z, -halfDepth, halfDepth);
}

bool SceneGameDirevezod::stepCamera(float delta)
{
    if (!camera)
    {
        return false;
    }
    // Clamping here, after a mode has chosen its target, holds the modes that override
    // updateCamera() to the same limits.
    clampCameraTarget();
    return camera->interpolateCamera(delta, cameraSpeed);
}

bool SceneGameDirevezod::updateCamera(const CCFrameTime *time)
{
    followLocalPlayer();
    return stepCamera(time->delta);
}

void SceneGameDirevezod::lockCameraView()
{
    // Clamps at once, without waiting for the next stepCamera().
    clampCameraTarget();
    if (camera)
    {
        camera->updating = true;
    }
}

void SceneGameDirevezod::refreshCameraView()
{
    // The arena keeps its distance; only the viewport follows the window.
    if (camera && camera->frameBufferId == -1)
    {
        camera->refreshViewport();
        camera->updating = true;
    }
}
