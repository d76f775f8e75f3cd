#pragma once

#include "engine/CCVector3.h"

class CCCameraBase;
class CCCollideable;
class CharacterPlayer;

// The sounds of the game's events, played through gAudio (nothing happens without it). Effects
// of the arena are placed where they happen; the listener follows the arena's camera.
class GameSounds
{
public:
    enum Effect
    {
        ShotCannon,
        ShotGun,
        ShotBazooka,
        ShotBlaster,
        Hit,    // a bullet hits a character
        Impact, // a bullet hits anything else
        HealthPack,
        KnockOut,
        Versus,
        Fight,
        Win,
        Lose,
        MenuTap,
        EffectCount,
    };

    // "Resources/common/sounds/sfx_<name>.ogg".
    static const char *path(Effect effect);
    // The shot of a character type's weapon ("tank1" fires the cannon).
    static Effect shotOf(const char *characterType);
    // The theme's music loops: "Resources/<theme>/sounds/music_menu.ogg" and music_match.ogg.
    static const char *menuMusicPath();
    static const char *matchMusicPath();

    static void play(Effect effect, const CCVector3 *position = nullptr);
    static void shot(const CharacterPlayer *shooter);
    static void bulletHit(const CCVector3 &where, const CCCollideable *target);
    static void knockOut(const CharacterPlayer *character);
    static void menuMusic();
    static void matchMusic();
    // Hears from the camera's eye, facing where it looks.
    static void listenFrom(const CCCameraBase *camera);
};
