/*
 * Maps events of the match to sound files and gains, and passes them to gAudio. Each playing call
 * first tests that gAudio exists, so sound can be absent without callers checking. The shot, hit
 * and knockout calls choose an Effect and a position, then go through play, which looks up both
 * tables by that Effect. listenFrom turns a camera into the eye, forward and up vectors of the
 * listener.
 */
#include "game/GameSounds.h"

#include "engine/CCAudio.h"
#include "engine/CCText.h"
#include "game/CharacterPlayer.h"
#include "game/GameCollisionFlags.h"
#include "rendering/CCCameraBase.h"
#include "ui/CCTile3DButton.h"

#include <cmath>
#include <cstring>

namespace
{
// Indexed by Effect, as is the gain table below, so the entries of both must stay in the order of
// the enum. An entry left out would not fail to compile: the last path would become null and the
// last gain 0.
const char *const kEffectPaths[GameSounds::EffectCount] = {
    "Resources/common/sounds/sfx_shot_cannon.ogg",
    "Resources/common/sounds/sfx_shot_gun.ogg",
    "Resources/common/sounds/sfx_shot_bazooka.ogg",
    "Resources/common/sounds/sfx_shot_blaster.ogg",
    "Resources/common/sounds/sfx_hit.ogg",
    "Resources/common/sounds/sfx_impact.ogg",
    "Resources/common/sounds/sfx_healthpack.ogg",
    "Resources/common/sounds/sfx_knockout.ogg",
    "Resources/common/sounds/sfx_versus.ogg",
    "Resources/common/sounds/sfx_fight.ogg",
    "Resources/common/sounds/sfx_win.ogg",
    "Resources/common/sounds/sfx_lose.ogg",
    CCTile3DButton::tapSoundPath,
};

// Shots come ten a second from each weapon and overlap; they sit under the rarer events.
const float kEffectGains[GameSounds::EffectCount] = {
    0.35f, 0.35f, 0.35f, 0.35f, // shots
    0.7f,                       // hit
    0.45f,                      // impact
    0.8f,  1.0f,  0.8f,  1.0f,  0.9f, 0.9f,
    0.6f, // menu tap
};

// A zero vector has no direction and would divide by zero, so it yields the unit vector along -z
// instead. Callers can rely on a length of about 1.
CCVector3 normalised(const CCVector3 &v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length <= 0.0f)
    {
        return CCVector3{0.0f, 0.0f, -1.0f};
    }
    return CCVector3{v.x / length, v.y / length, v.z / length};
}

CCVector3 cross(const CCVector3 &a, const CCVector3 &b)
{
    return CCVector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
} // namespace

const char *GameSounds::path(Effect effect)
{
    // EffectCount and values outside the enum give an empty path rather than a read past the
    // table.
    return effect >= 0 && effect < EffectCount ? kEffectPaths[effect] : "";
}

GameSounds::Effect GameSounds::shotOf(const char *type)
{
    if (!type)
    {
        return ShotGun;
    }
    // The same families the character factory builds from a type.
    if (std::strstr(type, "tank"))
    {
        // The tests run in order and the first match wins, so a type holding both "tank" and "Bot"
        // gets the cannon. strstr matches case: "bot" in lower case falls through to the gun, as
        // does a null type.
        return ShotCannon;
    }
    if (std::strstr(type, "miniche") || std::strstr(type, "burger") || std::strstr(type, "fries"))
    {
        return ShotBazooka;
    }
    if (std::strstr(type, "Bot"))
    {
        return ShotBlaster;
    }
    return ShotGun;
}

const char *GameSounds::menuMusicPath()
{
    return "Resources/" KORVELIN_CLIENT_ID "/sounds/music_menu.ogg";
}

const char *GameSounds::matchMusicPath()
{
    return "Resources/" KORVELIN_CLIENT_ID "/sounds/music_match.ogg";
}

void GameSounds::play(Effect effect, const CCVector3 *position)
{
    if (gAudio)
    {
        // The gain has its own range check because path only guards its own table; an effect out
        // of range gets gain 1.
        gAudio->playEffect(path(effect), position, effect >= 0 && effect < EffectCount ? kEffectGains[effect] : 1.0f);
    }
}

void GameSounds::shot(const CharacterPlayer *shooter)
{
    if (shooter)
    {
        play(shotOf(shooter->type.buffer), &shooter->position);
    }
}

void GameSounds::bulletHit(const CCVector3 &where, const CCCollideable *target)
{
    // A bullet that hit nothing known (null target) counts as an impact, not as a character hit.
    const bool character = target && (target->collideableType & GameCollisionCharacter) != 0;
    play(character ? Hit : Impact, &where);
}

void GameSounds::knockOut(const CharacterPlayer *character)
{
    if (character)
    {
        play(KnockOut, &character->position);
    }
}

void GameSounds::menuMusic()
{
    if (gAudio)
    {
        gAudio->playMusic(menuMusicPath());
    }
}

void GameSounds::matchMusic()
{
    if (gAudio)
    {
        gAudio->playMusic(matchMusicPath());
    }
}

void GameSounds::listenFrom(const CCCameraBase *camera)
{
    if (!gAudio || !camera)
    {
        return;
    }
    const CCVector3 &eye = camera->position;
    const CCVector3 forward = normalised(
        CCVector3{camera->lookAt.x - eye.x, camera->lookAt.y - eye.y, camera->lookAt.z - eye.z});
    // With forward (0, 0, -1), right becomes (1, 0, 0) and the up vector passed below (0, 1, 0). A
    // camera looking straight up or down makes this cross product zero; normalised then supplies
    // (0, 0, -1), which is still at right angles to forward, so up keeps its unit length.
    const CCVector3 right = normalised(cross(forward, CCVector3{0.0f, 1.0f, 0.0f}));
    gAudio->setListener(eye, forward, cross(right, forward));
}
