/*
 * Mixes the loopback output into one growing stereo recording and measures stretches of it.
 * playEffect() stamps each effect with the current frame count, and only render() advances that
 * count, so an event's frame can be passed to rms() or peak() once the sound has been rendered.
 */
#include "LoopbackAudio.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

LoopbackAudio::LoopbackAudio() : output(CCAudioOpenAL::openLoopback(rate))
{
    if (output)
    {
        gAudio = this;
    }
}

LoopbackAudio::~LoopbackAudio()
{
    // A newer instance may have registered itself since; its registration must survive.
    if (gAudio == this)
    {
        gAudio = nullptr;
    }
}

void LoopbackAudio::playEffect(const char *path, const CCVector3 *position, float gain)
{
    events.push_back(Event{path ? path : "", frameCount()});
    output->playEffect(path, position, gain);
}

void LoopbackAudio::render(float seconds)
{
    // The fraction of a frame carries over so that short steps do not drift: at 0.05 s (1102.5
    // frames) calls alternate between 1102 and 1103.
    pendingFrames += seconds * rate;
    const int frames = static_cast<int>(pendingFrames);
    pendingFrames -= frames;
    const size_t start = recording.size();
    recording.resize(start + static_cast<size_t>(frames) * 2);
    output->renderSamples(recording.data() + start, frames);
}

double LoopbackAudio::rms(int from, int count, int channel) const
{
    double sum = 0.0;
    int n = 0;
    for (int f = std::max(0, from); f < std::min(frameCount(), from + count); ++f)
    {
        for (int c = 0; c < 2; ++c)
        {
            if (channel < 0 || channel == c)
            {
                const double v = recording[static_cast<size_t>(f) * 2 + c] / 32768.0;
                sum += v * v;
                ++n;
            }
        }
    }
    // A range wholly outside the recording counts no samples and reads as silence.
    return n ? std::sqrt(sum / n) : 0.0;
}

int LoopbackAudio::peak(int from, int count) const
{
    int loudest = 0;
    for (int f = std::max(0, from); f < std::min(frameCount(), from + count); ++f)
    {
        for (int c = 0; c < 2; ++c)
        {
            // Widened before abs() because -32768 has no positive 16-bit counterpart.
            loudest = std::max(loudest, std::abs(static_cast<int>(recording[static_cast<size_t>(f) * 2 + c])));
        }
    }
    return loudest;
}

bool LoopbackAudio::writeWav(const std::string &path) const
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        return false;
    }
    auto u32 = [file](std::uint32_t v) { std::fwrite(&v, 4, 1, file); };
    auto u16 = [file](std::uint16_t v) { std::fwrite(&v, 2, 1, file); };
    const std::uint32_t bytes = static_cast<std::uint32_t>(recording.size() * 2);
    std::fwrite("RIFF", 1, 4, file);
    // 36 header bytes follow this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // chunk's header.
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    std::fwrite("data", 1, 4, file);
    u32(bytes);
    const bool written = std::fwrite(recording.data(), 2, recording.size(), file) == recording.size();
    // Closes the file even after a short write, and a failed close also counts as failure.
    return std::fclose(file) == 0 && written;
}
