// Encodes mono float samples (-1..1) as Ogg Vorbis with libvorbisenc, deterministically (a
// fixed stream serial), for the packaged sounds.
#pragma once

#include <QByteArray>

#include <vector>

class OggVorbisWriter
{
public:
    // quality: libvorbisenc's VBR quality, -0.1 (smallest) to 1.0.
    static QByteArray encode(const std::vector<float> &samples, int sampleRate, float quality);
};
