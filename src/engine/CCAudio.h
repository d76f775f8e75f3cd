#pragma once

#include "engine/CCVector3.h"

// What the game asks of the sound output. The back end (audio/) registers itself as gAudio
// when a device opened; a null gAudio means the game runs silently, so every caller checks.
// Paths are packaged resources ("Resources/common/sounds/sfx_hit.ogg").
class CCAudio
{
public:
    virtual ~CCAudio();

    // A short effect, decoded once and kept. A null position plays it unplaced (menus, banners);
    // otherwise it is placed in the world relative to the listener.
    virtual void playEffect(const char *path, const CCVector3 *position, float gain = 1.0f) = 0;
    // Streams a looping music file; the same path again keeps it playing, null or "" stops it.
    virtual void playMusic(const char *path) = 0;
    // Where the player hears from: a position and the forward and up directions.
    virtual void setListener(const CCVector3 &position, const CCVector3 &forward, const CCVector3 &up) = 0;
    virtual void setEffectsVolume(float volume) = 0; // 0..1
    virtual void setMusicVolume(float volume) = 0;   // 0..1
    virtual void setMuted(bool muted) = 0;
    // Once a frame: keeps the music stream fed and returns finished voices.
    virtual void update() = 0;
};

extern CCAudio *gAudio;
