#pragma once

#include "engine/CCAudio.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CCAudioMusicStream;
// OpenAL's own names of its device and context types.
struct ALCdevice_struct;
struct ALCcontext_struct;

// The sound output on OpenAL Soft: a small pool of voices that mix the effects with the
// device's short update period, placed in 3D around the listener (panning and distance
// attenuation), and one streamed music voice.
class CCAudioOpenAL : public CCAudio
{
public:
    static constexpr int voiceCount = 24;
    // A placed effect is at full loudness within this distance and halves with each doubling.
    static constexpr float referenceDistance = 75.0f;
    static constexpr float maxDistance = 1200.0f;

    // Mixer updates a second asked of the device: a hundred keeps an effect within about
    // 30 ms (three periods) of the call; 0 leaves the library's own choice.
    static constexpr int refreshHz = 100;

    // The system's default output device. Null, after one warning line, when there is none.
    static std::unique_ptr<CCAudioOpenAL> openDevice(int refresh = refreshHz);
    // A device that plays only when asked (renderSamples): stereo 16-bit at sampleRate. Tests
    // use it to mix exactly the game time they step. Null when the library lacks the extension.
    static std::unique_ptr<CCAudioOpenAL> openLoopback(int sampleRate);

    ~CCAudioOpenAL() override;
    CCAudioOpenAL(const CCAudioOpenAL &) = delete;
    CCAudioOpenAL &operator=(const CCAudioOpenAL &) = delete;

    // Loopback devices only: mixes the next frames (interleaved left, right).
    void renderSamples(std::int16_t *stereo, int frames);

    void playEffect(const char *path, const CCVector3 *position, float gain = 1.0f) override;
    void playMusic(const char *path) override;
    void setListener(const CCVector3 &position, const CCVector3 &forward, const CCVector3 &up) override;
    void setEffectsVolume(float volume) override;
    void setMusicVolume(float volume) override;
    void setMuted(bool muted) override;
    void update() override;

    // How many effects were started and how many were missing or undecodable.
    int effectsStarted() const { return started; }
    int effectsMissing() const { return missing; }
    // Seconds of the latest effect already mixed into the output (0 until the mixer took it).
    float latestEffectMixedSeconds() const;

private:
    CCAudioOpenAL(ALCdevice_struct *device, ALCcontext_struct *context, bool loopback);
    unsigned int bufferFor(const char *path); // 0 when it cannot be loaded
    int freeVoice();
    void applyMusicGain();

    ALCdevice_struct *device = nullptr;
    ALCcontext_struct *context = nullptr;
    bool loopback = false;
    std::unordered_map<std::string, unsigned int> buffers; // by path; 0 remembers a failed load
    unsigned int voices[voiceCount] = {};
    float voiceGains[voiceCount] = {};
    unsigned long long voiceStarts[voiceCount] = {};
    unsigned long long startCount = 0;
    std::unique_ptr<CCAudioMusicStream> music;
    float effectsVolume = 1.0f;
    float musicVolume = 1.0f;
    bool muted = false;
    int started = 0;
    int missing = 0;
};
