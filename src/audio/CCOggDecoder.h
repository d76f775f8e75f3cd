#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Decodes Ogg Vorbis files with libvorbisfile: a whole short effect at once, or a long file a
// chunk at a time (the music), looping back to the start at its end.
class CCOggDecoder
{
public:
    CCOggDecoder();
    ~CCOggDecoder();
    CCOggDecoder(const CCOggDecoder &) = delete;
    CCOggDecoder &operator=(const CCOggDecoder &) = delete;

    // Opens a file by its full path; false (and closed) when it is missing or not Vorbis.
    bool open(const char *fullPath);
    void close();
    bool isOpen() const { return file != nullptr; }
    int sampleRate() const { return rate; }
    int channelCount() const { return channels; }

    // Fills up to maxSamples interleaved 16-bit samples; returns how many were written, 0 at
    // the end (or on a damaged stream). With loop, the end continues from the start.
    int read(std::int16_t *out, int maxSamples, bool loop);

    // The whole file as interleaved 16-bit samples; false when it cannot be decoded or is empty.
    static bool decodeFile(const char *fullPath, std::vector<std::int16_t> &samples, int &sampleRate,
                           int &channelCount);

private:
    struct File;
    std::unique_ptr<File> file;
    int rate = 0;
    int channels = 0;
};
