#pragma once

#include "engine/CCText.h"
#include "engine/CCTypedList.h"
#include "engine/CCVector3.h"
#include "game/GameRandom.h"
#include "game/PathNetwork.h"
#include "game/SceneGameManager.h"
#include "scene/CCSceneAppUI.h"

#include <memory>

class CCObject;

class ArenaKeyControl;
class CCCollideable;
class CCCollideableStaticMesh;
class CharacterPlayer;
class CharacterUpdaterAI;
class CollideableFloor;
class CollideableIndicator;
class GameHUDInterface;
class PickupBase;

// The battle arena: a square walled floor seen by a camera that follows the local player, the
// characters (one local player, the enemies), obstacles, pickups, the path network and the HUD.
// Taps become walking and shooting orders for the local player (reported to the server when a
// connection exists); the server's messages arrive through the registry operations below. An
// empty gameID means an offline match. The base of the two match modes.
class SceneGameDirevezod : public CCSceneAppUI
{
    friend class ArenaKeyControl; // shoots the way a tap does

public:
    static constexpr float playableFraction = 0.8f; // of the half size: the playable half extents
    static constexpr float wallHeight = 20.0f;
    static constexpr float cameraDistance = 75.0f;
    static constexpr float cameraTilt = -30.0f;
    static constexpr float cameraSpeed = 1.5f;
    static constexpr float tapToMoveDelay = 0.2f; // seconds after release before a tap walks
    static constexpr float separationStep = 10.0f;
    static constexpr float tapMarkerHeight = 0.1f; // just above the floor
    // Characters keep this much floor between their boxes: touching, their drawings (a burger's
    // bazooka, a soldier's head seen from above) run into each other and a tap cannot tell
    // them apart.
    static constexpr float keepApartGap = 12.0f;
    // But a walk to a character stops no further than this from it on either axis, so that a
    // computer player, which fires within 50 units, can fire from where it stops, diagonals too.
    static constexpr float keepApartReachLimit = 33.0f;
    static constexpr float keepApartSpeed = 30.0f; // units per second, when closer

    SceneGameDirevezod(const char *gameID, const char *modeName, float arenaSize);
    ~SceneGameDirevezod() override;

    void destruct() override;
    void setup() override;
    bool updateScene(const CCFrameTime *time) override;
    bool updateCamera(const CCFrameTime *time) override;
    bool postRender(CCCameraBase *camera, int pass, bool alpha) override;
    void refreshCameraView() override;
    bool touchAllowed(CCScreenTouch &touch) override;
    bool handleTwoTouches(CCScreenTouch &touch1, CCScreenTouch &touch2) override;
    bool touchMoving(CCScreenTouch &touch, const float delta[2]) override;
    bool touchReleased(CCScreenTouch &touch, CCTouchAction action) override;
    bool touchCameraRotating(float x, float y) override;
    bool touchReleaseSwipe(CCScreenTouch &touch) override;
    void lockCameraView() override;

    virtual void createLevel();
    virtual void pickupCollected(CharacterPlayer *character, PickupBase *pickup);
    virtual CharacterPlayer *createCharacter(const char *userID, const char *type);
    virtual void addLocalPlayer(CharacterPlayer *character);
    virtual void addEnemy(CharacterPlayer *character);
    virtual void removeCharacter(const char *userID);
    virtual void characterFired(CharacterPlayer *character);
    virtual void characterRecharged(CharacterPlayer *character);
    // attacker is whoever fired (usually a character), may be null.
    virtual void characterAttacked(CCCollideable *attacker, CharacterPlayer *victim, float damage);
    virtual void setHealth(const char *userID, float health, bool setMaximum);
    virtual void setFireRate(const char *userID, float chargeRate, float bulletTax);
    virtual bool isFighting();

    // Registry and world operations, all by exact id; an id that matches nothing does nothing.
    CharacterPlayer *findCharacter(const char *userID);
    void placeCharacter(const char *userID, const CCVector3 &position);
    // Lifts the object onto the floor, then moves it along +z in steps of 10 until it overlaps
    // no obstacle, pickup or character.
    void separate(CCCollideable *object);
    void gotoLocation(const char *userID, const CCVector3 &location);
    void shoot(const char *shooterID, const char *targetID);
    // The caller positions the pickup and separates it again.
    PickupBase *spawnPickup(const char *modelName, const char *pickupType, const char *id);
    void removePickup(const char *id);
    // objFile and textureFile name files in "Resources/common/levels/" (or the cache); names
    // that are not plain file names are not used: the obstacle then shows its placeholder box.
    CCCollideableStaticMesh *spawnStaticObject(const char *id, const char *objFile, const char *textureFile,
                                               float width, float x, float z);
    void removeStaticObject(const char *id);
    int livingPlayerCount();

    // Whether the walker has come within the keep-apart reach of a character that stands
    // within that reach of the goal.
    bool closeToCharacterAt(const CharacterPlayer *walker, const CCVector3 &goal) const;
    // Pushes characters that came closer than the gap (walking past, pushed by hits) apart.
    void pushCharactersApart();
    // A new computer controller on this arena's path network and random source.
    CharacterUpdaterAI *createAIController();
    // A tap along a pick ray (touch handling builds it from the camera): shoots the character it
    // hits or that stands near where it meets the ground, else walks there.
    void tapRay(const CCVector3 &rayStart, const CCVector3 &rayEnd);
    // The character is leaving (deleted or removed): drop it from every list and reference.
    void characterGone(CharacterPlayer *character);
    // The HUD row showing this character: 0 local, 1 the opponent row 1 shows, -1 none.
    int hudRowOf(CharacterPlayer *character);
    float healthRatio(CharacterPlayer *character) const;
    // The local player hit a computer-run character: the server hears of the damage (from
    // "ai"), HUD row 1 shows the health left, which is returned.
    float reportComputerHit(CharacterPlayer *victim);

    CCText gameID;
    CCText modeName;
    // The drawn HUD scene (owned by the engine's scene list, linked with this arena) or, headless,
    // ownHUD; see createHUD.
    GameHUDInterface *hud = nullptr;
    PathNetwork pathNetwork;
    float arenaSize;
    float halfWidth;
    float halfDepth;
    CollideableFloor *floor = nullptr;         // scene object
    CharacterPlayer *localPlayer = nullptr;    // scene object
    std::unique_ptr<CCVector3> pendingMove;    // a tap waiting to become a walk order
    CollideableIndicator *tapMarker = nullptr; // scene object
    // The ring under the character the local player shoots at, while the shot lasts.
    CollideableIndicator *targetMarker = nullptr; // scene object
    CharacterPlayer *markedTarget = nullptr;      // scene object
    CCTypedList<CharacterPlayer> enemies;         // scene objects
    SceneGameManager waves;
    CCTypedList<CharacterPlayer> waveCharacters; // CharacterPlayer brought in by waves (none in the shipped modes)
    CCTypedList<CharacterPlayer> characters;     // local player included
    CCTypedList<CCObject> particleLayers;        // scene objects
    CCTypedList<CCCollideableStaticMesh> staticObjects; // scene objects
    CCTypedList<PickupBase> pickups;                    // scene objects
    GameRandom random;                                  // every random choice of the match; seed it to replay one
    std::unique_ptr<ArenaKeyControl> keyControl;        // the keys and the right click

protected:
    // The HUD this arena reports to: a SceneGameUI when the engine draws, otherwise one that
    // keeps the reported state and draws nothing.
    virtual GameHUDInterface *createHUD();
    void clampCameraTarget();
    void followLocalPlayer();
    // Keeps the target inside the arena and glides the camera there; true while it moves.
    bool stepCamera(float delta);
    // The character whose body a pick ray that hit nothing passes next to (within half its
    // width); null when there is none or the local player is the nearest.
    CharacterPlayer *nearMiss(const CCVector3 &rayStart, const CCVector3 &rayEnd);
    // Shoots the character, reporting it to the server when it is an enemy.
    void tapShoot(CharacterPlayer *target);
    void tapGround(const CCVector3 &point);
    void markTarget(CharacterPlayer *target);
    // Keeps the target ring under its character while the local player's shot lasts, then
    // fades it.
    void updateTargetMarker(float delta);
    // After obstacles came or went: relink the network for the local player's size.
    void reconnectPathNetwork();
    void renderPathNetwork();
    // Ids are compared exactly: the empty id (an offline player without a login) matches itself.
    static bool sameID(const CCText &id, const char *other);

    std::unique_ptr<GameHUDInterface> ownHUD;
};
