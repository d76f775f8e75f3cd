#pragma once

#include "audio/CCAudioOpenAL.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The real sound output on a loopback device, registered as gAudio: every call is recorded
// with the output frame it was made at, and render() mixes the next stretch of time into one
// stereo recording that a test can measure (and write out as a WAV file to listen to).
class LoopbackAudio : public CCAudio
{
public:
    static constexpr int rate = 22050;

    LoopbackAudio();
    ~LoopbackAudio() override;
    bool ok() const { return output != nullptr; }

    void playEffect(const char *path, const CCVector3 *position, float gain = 1.0f) override;
    void playMusic(const char *path) override { output->playMusic(path); }
    void setListener(const CCVector3 &position, const CCVector3 &forward, const CCVector3 &up) override
    {
        output->setListener(position, forward, up);
    }
    void setEffectsVolume(float volume) override { output->setEffectsVolume(volume); }
    void setMusicVolume(float volume) override { output->setMusicVolume(volume); }
    void setMuted(bool muted) override { output->setMuted(muted); }
    void update() override { output->update(); }

    // Mixes the next seconds of output (after update()).
    void render(float seconds);
    int frameCount() const { return static_cast<int>(recording.size() / 2); }
    // Root mean square of the frames [from, from + count) of one channel (0 left, 1 right,
    // -1 both), in full-scale units.
    double rms(int from, int count, int channel = -1) const;
    // Largest absolute sample of the frames [from, from + count).
    int peak(int from, int count) const;
    bool writeWav(const std::string &path) const;

    struct Event
    {
        std::string path;
        int frame;
    };
    std::vector<Event> events;
    std::unique_ptr<CCAudioOpenAL> output;

private:
    std::vector<std::int16_t> recording; // interleaved left, right
    double pendingFrames = 0.0;
};
