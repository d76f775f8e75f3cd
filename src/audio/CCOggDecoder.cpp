/*
 * Wraps libvorbisfile so that callers get plain interleaved 16-bit samples from a mono or stereo
 * file. A file is opened, read in pieces until nothing more comes, and closed; decodeFile runs
 * that whole sequence on a decoder of its own. Holding a File object means exactly that a stream
 * is open, which keeps close harmless to repeat.
 */
#include "audio/CCOggDecoder.h"

#include <vorbis/vorbisfile.h>

// Defined here so that the header does not pull in the vorbisfile types.
struct CCOggDecoder::File
{
    OggVorbis_File vorbis;
};

CCOggDecoder::CCOggDecoder() = default;

CCOggDecoder::~CCOggDecoder()
{
    close();
}

bool CCOggDecoder::open(const char *fullPath)
{
    close();
    auto opened = std::make_unique<File>();
    if (ov_fopen(fullPath, &opened->vorbis) != 0)
    {
        return false; // ov_fopen leaves nothing to clear on failure
    }
    const vorbis_info *info = ov_info(&opened->vorbis, -1);
    // Only one or two channels are accepted, which are the layouts the callers have an OpenAL
    // format for.
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0)
    {
        ov_clear(&opened->vorbis);
        return false;
    }
    rate = static_cast<int>(info->rate);
    channels = info->channels;
    file = std::move(opened);
    return true;
}

void CCOggDecoder::close()
{
    if (file)
    {
        ov_clear(&file->vorbis);
        file.reset();
    }
}

int CCOggDecoder::read(std::int16_t *out, int maxSamples, bool loop)
{
    if (!file)
    {
        return 0;
    }
    int written = 0;
    bool rewound = false; // one rewind per call, so an empty stream cannot spin
    while (written < maxSamples)
    {
        int section = 0;
        // ov_read takes and returns bytes while this method counts samples, hence the * 2 here and
        // the / 2 below. The constants ask for little-endian, two-byte, signed samples.
        const long bytes = ov_read(&file->vorbis, reinterpret_cast<char *>(out + written), (maxSamples - written) * 2,
                                   0, 2, 1, &section);
        if (bytes > 0)
        {
            written += static_cast<int>(bytes / 2);
            // New data permits another rewind, so a short file can loop several times in one call:
            // 1000 samples fill a request for 8192 with eight full passes and 192 more.
            rewound = false;
            continue;
        }
        if (bytes == 0 && loop && !rewound && ov_raw_seek(&file->vorbis, 0) == 0)
        {
            rewound = true;
            continue;
        }
        break; // the end, or a damaged stream (OV_HOLE and friends end it too)
    }
    return written;
}

bool CCOggDecoder::decodeFile(const char *fullPath, std::vector<std::int16_t> &samples, int &sampleRate,
                              int &channelCount)
{
    CCOggDecoder decoder;
    if (!decoder.open(fullPath))
    {
        return false;
    }
    samples.clear();
    std::int16_t chunk[4096];
    for (;;)
    {
        // Without looping, or the reads would never come to an end.
        const int n = decoder.read(chunk, 4096, false);
        if (n <= 0)
        {
            break;
        }
        samples.insert(samples.end(), chunk, chunk + n);
    }
    sampleRate = decoder.rate;
    channelCount = decoder.channels;
    return !samples.empty();
}
