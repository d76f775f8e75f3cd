/*
 * Streams a looping music file through one OpenAL source and a small ring of buffers. Starting a
 * file fills and queues the buffers, and pump then has to be called regularly to take back the
 * finished ones, decode the next piece into them and queue them again. The decoder being open is
 * what marks the stream as active.
 */
#include "audio/CCAudioMusicStream.h"

#include <vector>

CCAudioMusicStream::CCAudioMusicStream()
{
    alGenSources(1, &source);
    alGenBuffers(bufferCount, buffers);
    // Music sits with the listener: no placing, no distance.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
}

CCAudioMusicStream::~CCAudioMusicStream()
{
    stop();
    // The source goes before the buffers, since OpenAL refuses to delete a buffer that is still
    // attached to a source.
    alDeleteSources(1, &source);
    alDeleteBuffers(bufferCount, buffers);
}

bool CCAudioMusicStream::play(const char *fullPath, const std::string &newName)
{
    stop();
    if (!decoder.open(fullPath))
    {
        return false;
    }
    int queued = 0;
    for (ALuint buffer : buffers)
    {
        if (!fill(buffer))
        {
            break;
        }
        alSourceQueueBuffers(source, 1, &buffer);
        ++queued;
    }
    // A partly filled queue is still worth playing; with no buffer filled there is nothing to
    // play, and the decoder is closed so that pump stays idle.
    if (queued == 0)
    {
        decoder.close();
        return false;
    }
    name = newName;
    alSourcePlay(source);
    return true;
}

void CCAudioMusicStream::stop()
{
    alSourceStop(source);
    // Must follow the stop: OpenAL rejects a change of AL_BUFFER on a playing source.
    alSourcei(source, AL_BUFFER, 0); // unqueues everything
    decoder.close();
    name.clear();
}

void CCAudioMusicStream::pump()
{
    if (!decoder.isOpen())
    {
        return;
    }
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        if (fill(buffer))
        {
            alSourceQueueBuffers(source, 1, &buffer);
        }
    }
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    ALint queued = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    // The finished buffers have been taken off above, so a restart begins with fresh music and
    // does not repeat old pieces.
    if (state != AL_PLAYING && queued > 0)
    {
        alSourcePlay(source); // a long frame let it run dry
    }
}

void CCAudioMusicStream::setGain(float gain)
{
    alSourcef(source, AL_GAIN, gain);
}

bool CCAudioMusicStream::fill(ALuint buffer)
{
    std::vector<std::int16_t> chunk(samplesPerBuffer * decoder.channelCount());
    const int n = decoder.read(chunk.data(), static_cast<int>(chunk.size()), true);
    if (n <= 0)
    {
        return false;
    }
    // n counts samples over both channels, so the size in bytes is n * 2: a full stereo chunk is
    // 16384 samples, or 32768 bytes.
    alBufferData(buffer, decoder.channelCount() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, chunk.data(), n * 2,
                 decoder.sampleRate());
    return true;
}
