#pragma once

#include "engine/CCVector3.h"

class CCCameraBase;
class CharacterPlayer;
class SceneGameDirevezod;
class ScenePlayersList;

// The arena's keys and right click, read once a frame while the fight is on. A held direction
// key (WASD and the arrows, unless the player rebound them) walks the local player that way on
// screen, turned with the camera, and letting go stops it; online the walk is sent as the
// location orders a tap sends, at most every resendSeconds, plus once when the direction
// changes (never closer than changeGapSeconds). The shoot key (Space) shoots the nearest living
// enemy in view, again every refireSeconds while held; a right click shoots the enemy under
// the pointer. The players key (Tab), held, shows the players of the match (a
// ScenePlayersList, made on first use where the engine draws).
class ArenaKeyControl
{
public:
    static constexpr float walkLookAhead = 40.0f; // world units ahead of the player
    static constexpr float resendSeconds = 0.3f;
    static constexpr float changeGapSeconds = 0.1f;
    static constexpr float refireSeconds = 0.5f;

    explicit ArenaKeyControl(SceneGameDirevezod &arena);

    void update(float delta);

    // The ground direction (unit length, or zero) for the held keys seen through the camera:
    // up is where the camera looks, right is its right.
    static CCVector3 walkDirection(bool up, bool down, bool left, bool right, const CCCameraBase &camera);
    // Whether the point is inside the camera's view.
    static bool inView(const CCVector3 &point, const CCCameraBase &camera);
    // The nearest enemy with health left that the camera shows, or null.
    CharacterPlayer *nearestEnemyInView() const;
    // The players list is being deleted (with its arena, or before it).
    void playersListGone(const ScenePlayersList *list);
    ScenePlayersList *playersList = nullptr; // owned by the engine's scene list

private:
    void walk(float delta);
    void stop();
    void sendLocation(const CCVector3 &location);
    void shootUnder(float x, float y);
    void showPlayers(bool show);

    SceneGameDirevezod &arena;
    bool walking = false;
    int walkKeys = 0;         // the held direction keys, one bit each, when last sent
    float sinceSent = 1.0e6f; // seconds since the last location order
    bool changePending = false;
    float fireTimer = 0.0f;
};
