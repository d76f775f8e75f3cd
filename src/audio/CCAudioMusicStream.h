#pragma once

#include "audio/CCOggDecoder.h"

#include <AL/al.h>

#include <string>

// A looping music file played from a few queued buffers that are refilled as they finish, so
// only about a second of the file is decoded at any time.
class CCAudioMusicStream
{
public:
    static constexpr int bufferCount = 4;
    static constexpr int samplesPerBuffer = 8192; // ~0.37 s of mono at 22050 Hz

    CCAudioMusicStream();
    ~CCAudioMusicStream();
    CCAudioMusicStream(const CCAudioMusicStream &) = delete;
    CCAudioMusicStream &operator=(const CCAudioMusicStream &) = delete;

    // Starts the file from its beginning; false when it cannot be opened (the stream is stopped).
    bool play(const char *fullPath, const std::string &name);
    void stop();
    // Refills the buffers that finished, and restarts the source if it ran dry.
    void pump();
    void setGain(float gain);
    const std::string &playing() const { return name; }

private:
    bool fill(ALuint buffer);

    CCOggDecoder decoder;
    ALuint source = 0;
    ALuint buffers[bufferCount] = {};
    std::string name;
};
