#pragma once

class CharacterPlayer;
class ScenePlayManager;
class SceneGameDirevezod;
struct json_t;

// The server's game updates that act on the running arena: moves, shots, health, obstacles,
// pickups, and the players arriving and leaving. id is the player, obstacle or pickup the
// update is about; the dispatcher calls these only while an arena runs.
class ArenaUpdates
{
public:
    explicit ArenaUpdates(ScenePlayManager &flow);

    void gotoLocation(SceneGameDirevezod &arena, const json_t *update, const char *id);
    void shootAt(SceneGameDirevezod &arena, const json_t *update, const char *id);
    void setHealth(SceneGameDirevezod &arena, const json_t *update, const char *id);
    void spawnStaticObject(SceneGameDirevezod &arena, const json_t *update, const char *id);
    void removeStaticObject(SceneGameDirevezod &arena, const json_t *update, const char *id);
    void spawnPickup(SceneGameDirevezod &arena, const json_t *update, const char *id);
    void removePickup(SceneGameDirevezod &arena, const json_t *update, const char *id);
    void addPlayer(SceneGameDirevezod &arena, const json_t *update, const char *id);
    void removePlayer(SceneGameDirevezod &arena, const json_t *update, const char *id);

    // The character becomes the computer's ("ai"), fighting the local player.
    void handOverToComputer(SceneGameDirevezod &arena, CharacterPlayer *character, bool active);

private:
    // The match's timer and introduction once a player is in.
    void startMatchParts(SceneGameDirevezod &arena, const json_t *update);

    ScenePlayManager &flow;
};
