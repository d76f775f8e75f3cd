#pragma once

#include "multiplayer/ArenaUpdates.h"

class CCText;
class ScenePlayManager;
class SceneGameDirevezod;
struct json_t;

// The server's game updates for the flow. Each update object is handled by the first of the
// known keys it carries, in a fixed order (the table in the source). Values of an unexpected
// type fall back (ServerJSON) instead of rejecting the update; the keys that act on the arena
// (ArenaUpdates) are dropped while none runs.
class GameUpdateDispatcher
{
public:
    // The largest arena a server may ask for; anything bigger is refused with the match.
    static constexpr float maxArenaSize = 4000.0f;

    explicit GameUpdateDispatcher(ScenePlayManager &flow);

    void dispatch(json_t *update);
    // Why a "loadGame" of this type and size cannot be played, or null when it can.
    static const char *refusalOf(const char *type, float size);

private:
    // value is the key's value and id that value as text: the player, obstacle or pickup the
    // update is about, or the result.
    using FlowHandler = void (GameUpdateDispatcher::*)(json_t *update, json_t *value, const CCText &id);
    using ArenaHandler = void (ArenaUpdates::*)(SceneGameDirevezod &arena, const json_t *update, const char *id);
    struct Key
    {
        const char *name;
        FlowHandler flowHandler;   // or null
        ArenaHandler arenaHandler; // or null
    };
    static const Key keys[];

    void broadcast(json_t *update, json_t *value, const CCText &id);
    void status(json_t *update, json_t *value, const CCText &id);
    void loadGame(json_t *update, json_t *value, const CCText &gameID);
    void gameWon(json_t *update, json_t *value, const CCText &result);
    void leaderboards(json_t *update, json_t *value, const CCText &id);
    void feed(json_t *update, json_t *value, const CCText &id);
    // A win because the opponent left: the duel goes on against the computer.
    void wonByLeaving(json_t *update);
    void abandoned();

    ScenePlayManager &flow;
    ArenaUpdates arenaUpdates;
};
