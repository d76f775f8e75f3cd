/*
 * Plays the game's sounds through OpenAL. A factory opens the device and makes its context
 * current, and the constructor then creates the voices and the music stream in that context. An
 * effect goes from its path to a cached buffer, then to a free or reclaimed voice, which gets its
 * place and gain before it starts. Music takes a separate path through the stream, which moves on
 * only when update is called. Teardown runs in the reverse order, because the sources and buffers
 * need the context.
 */
#include "audio/CCAudioOpenAL.h"

#include "audio/CCAudioMusicStream.h"
#include "audio/CCOggDecoder.h"
#include "engine/CCFileManager.h"
#include "engine/CCText.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Entry points of the loopback extension, which are looked up at run time because the library may
// lack them. They stay null until loadLoopback has run, so openLoopback calls that first.
LPALCLOOPBACKOPENDEVICESOFT loopbackOpen = nullptr;
LPALCISRENDERFORMATSUPPORTEDSOFT loopbackSupported = nullptr;
LPALCRENDERSAMPLESSOFT loopbackRender = nullptr;

bool loadLoopback()
{
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
    {
        return false;
    }
    loopbackOpen = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    loopbackSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    loopbackRender = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return loopbackOpen && loopbackSupported && loopbackRender;
}

// Returns a context that is already current, or null with nothing left behind but the device,
// which the caller still has to close.
ALCcontext *makeCurrentContext(ALCdevice *device, const ALCint *attributes)
{
    ALCcontext *context = alcCreateContext(device, attributes);
    if (context && alcMakeContextCurrent(context))
    {
        return context;
    }
    if (context)
    {
        alcDestroyContext(context);
    }
    return nullptr;
}
} // namespace

std::unique_ptr<CCAudioOpenAL> CCAudioOpenAL::openDevice(int refresh)
{
    // The library, and ALSA under it, report each back end that fails to open (a dozen lines
    // on a machine without sound); the one line below says it all. A user who set a log level
    // wants those reports and gets them.
    const bool quiet = !std::getenv("ALSOFT_LOGLEVEL");
    ALCdevice *device = nullptr;
    if (quiet)
    {
        setenv("ALSOFT_LOGLEVEL", "0", 1);
        std::fflush(stderr);
        const int savedError = dup(STDERR_FILENO);
        const int nowhere = open("/dev/null", O_WRONLY);
        // Redirects only when both descriptors were obtained: without the saved copy, standard
        // error could not be brought back afterwards.
        if (savedError >= 0 && nowhere >= 0)
        {
            dup2(nowhere, STDERR_FILENO);
        }
        device = alcOpenDevice(nullptr);
        if (savedError >= 0 && nowhere >= 0)
        {
            // Flushed while the descriptor still points at /dev/null, so text left in the buffer
            // ends there too.
            std::fflush(stderr);
            dup2(savedError, STDERR_FILENO);
        }
        if (savedError >= 0)
        {
            close(savedError);
        }
        if (nowhere >= 0)
        {
            close(nowhere);
        }
    }
    else
    {
        device = alcOpenDevice(nullptr);
    }
    if (!device)
    {
        std::printf("CCAudio: WARNING! No audio device; the game plays silently.\n");
        return nullptr;
    }
    // A list of key and value pairs ended by 0. A refresh of 100 gives {ALC_REFRESH, 100, 0}; a
    // refresh of 0 puts the terminator first, so the list is empty and the library chooses.
    const ALCint attributes[] = {refresh > 0 ? ALC_REFRESH : 0, refresh, 0};
    ALCcontext *context = makeCurrentContext(device, attributes);
    if (!context)
    {
        alcCloseDevice(device);
        std::printf("CCAudio: WARNING! The audio device would not start; the game plays silently.\n");
        return nullptr;
    }
    return std::unique_ptr<CCAudioOpenAL>(new CCAudioOpenAL(device, context, false));
}

std::unique_ptr<CCAudioOpenAL> CCAudioOpenAL::openLoopback(int sampleRate)
{
    if (!loadLoopback())
    {
        return nullptr;
    }
    ALCdevice *device = loopbackOpen(nullptr);
    if (!device)
    {
        return nullptr;
    }
    // The format has to match what renderSamples hands out: two 16-bit samples for each frame.
    if (!loopbackSupported(device, sampleRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT))
    {
        alcCloseDevice(device);
        return nullptr;
    }
    const ALCint attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_FREQUENCY, sampleRate, 0};
    ALCcontext *context = makeCurrentContext(device, attributes);
    if (!context)
    {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<CCAudioOpenAL>(new CCAudioOpenAL(device, context, true));
}

// Needs the context to be current already, since the AL calls below act on whichever context that
// is.
CCAudioOpenAL::CCAudioOpenAL(ALCdevice *device, ALCcontext *context, bool loopback)
    : device(device), context(context), loopback(loopback)
{
    // Gain is 75 / distance between the two limits: 1 up to 75 units, 0.5 at 150, 0.25 at 300, and
    // 0.0625 at 1200, where it stops falling.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alGenSources(voiceCount, voices);
    for (ALuint voice : voices)
    {
        alSourcef(voice, AL_REFERENCE_DISTANCE, referenceDistance);
        alSourcef(voice, AL_MAX_DISTANCE, maxDistance);
    }
    music = std::make_unique<CCAudioMusicStream>();
    applyMusicGain();
}

CCAudioOpenAL::~CCAudioOpenAL()
{
    if (gAudio == this)
    {
        gAudio = nullptr;
    }
    // The stream deletes its own source and buffers, so it has to go while the context is still
    // current.
    music.reset();
    alSourceStopv(voiceCount, voices);
    // Voices are deleted before the effect buffers, because a buffer still attached to a voice
    // cannot be deleted.
    alDeleteSources(voiceCount, voices);
    for (const auto &entry : buffers)
    {
        if (entry.second)
        {
            alDeleteBuffers(1, &entry.second);
        }
    }
    // The context is released before it is destroyed, and destroyed before its device is closed;
    // OpenAL refuses to close a device that still has contexts.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

void CCAudioOpenAL::renderSamples(std::int16_t *stereo, int frames)
{
    if (loopback && frames > 0)
    {
        loopbackRender(device, stereo, frames);
    }
}

// Decodes a file on its first use and answers from the cache from then on. A path seen for the
// first time is therefore read and decoded in full inside the call that plays it.
unsigned int CCAudioOpenAL::bufferFor(const char *path)
{
    auto found = buffers.find(path);
    if (found != buffers.end())
    {
        return found->second;
    }
    CCText fullPath;
    CCFileManager::getFilePath(fullPath, path, ResourcePackage);
    std::vector<std::int16_t> samples;
    int rate = 0;
    int channels = 0;
    ALuint buffer = 0;
    if (CCOggDecoder::decodeFile(fullPath.buffer, samples, rate, channels))
    {
        alGenBuffers(1, &buffer);
        // Only mono buffers are placed in 3D, so effects are made mono.
        alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * 2), rate);
    }
    else
    {
        std::printf("CCAudio: WARNING! Cannot decode %s\n", path);
    }
    // Failures are stored too, as 0, so a missing file is tried and reported once and not at every
    // shot.
    buffers.emplace(path, buffer);
    return buffer;
}

// Picks the first voice that is not playing. If all are busy it returns the one with the lowest
// start number, and playEffect then cuts that effect off.
int CCAudioOpenAL::freeVoice()
{
    int oldest = 0;
    for (int i = 0; i < voiceCount; ++i)
    {
        ALint state = 0;
        alGetSourcei(voices[i], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
        {
            return i;
        }
        if (voiceStarts[i] < voiceStarts[oldest])
        {
            oldest = i;
        }
    }
    return oldest; // all busy: the oldest effect gives way
}

void CCAudioOpenAL::playEffect(const char *path, const CCVector3 *position, float gain)
{
    if (!path || !*path)
    {
        return;
    }
    const ALuint buffer = bufferFor(path);
    if (!buffer)
    {
        ++missing;
        return;
    }
    const int index = freeVoice();
    const ALuint voice = voices[index];
    // A voice taken from a running effect must be stopped before its buffer can be exchanged.
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
    if (position)
    {
        alSourcei(voice, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(voice, AL_POSITION, position->x, position->y, position->z);
        alSourcef(voice, AL_ROLLOFF_FACTOR, 1.0f);
    }
    else
    {
        // Both branches set the same three properties, because a reused voice still carries those
        // of its last effect. Here the sound sits on the listener with no attenuation.
        alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(voice, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(voice, AL_ROLLOFF_FACTOR, 0.0f);
    }
    // The effect's own gain is kept apart from the volume so that setEffectsVolume can rescale it
    // later: a gain of 0.5 at volume 0.4 plays at 0.2, and at volume 1 it returns to 0.5.
    voiceGains[index] = gain;
    voiceStarts[index] = ++startCount;
    alSourcef(voice, AL_GAIN, gain * effectsVolume);
    alSourcePlay(voice);
    ++started;
}

void CCAudioOpenAL::playMusic(const char *path)
{
    if (!path || !*path)
    {
        music->stop();
        return;
    }
    // Asking for the track that is already playing lets it run on instead of starting it again.
    if (music->playing() == path)
    {
        return;
    }
    CCText fullPath;
    CCFileManager::getFilePath(fullPath, path, ResourcePackage);
    // On failure the previous track has already been stopped and no name is stored, so the next
    // request for the same path tries the file again.
    if (!music->play(fullPath.buffer, path))
    {
        std::printf("CCAudio: WARNING! Cannot stream %s\n", path);
    }
}

void CCAudioOpenAL::setListener(const CCVector3 &position, const CCVector3 &forward, const CCVector3 &up)
{
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    const ALfloat orientation[] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

void CCAudioOpenAL::setEffectsVolume(float volume)
{
    effectsVolume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    // Reaches effects that are already sounding as well. Idle voices are harmless to set, as
    // playEffect writes the gain anew.
    for (int i = 0; i < voiceCount; ++i)
    {
        alSourcef(voices[i], AL_GAIN, voiceGains[i] * effectsVolume);
    }
}

void CCAudioOpenAL::setMusicVolume(float volume)
{
    musicVolume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    applyMusicGain();
}

void CCAudioOpenAL::setMuted(bool mute)
{
    muted = mute;
    // The listener's gain scales effects and music together and leaves both volumes as they were,
    // so unmuting needs no restoring.
    alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
}

void CCAudioOpenAL::applyMusicGain()
{
    music->setGain(musicVolume);
}

void CCAudioOpenAL::update()
{
    music->pump();
}

float CCAudioOpenAL::latestEffectMixedSeconds() const
{
    for (int i = 0; i < voiceCount; ++i)
    {
        // Start numbers are unique, so the voice holding startCount has the latest effect. Before
        // the first effect unused voices also hold 0, which the second test rules out.
        if (voiceStarts[i] == startCount && startCount > 0)
        {
            ALfloat seconds = 0.0f;
            alGetSourcef(voices[i], AL_SEC_OFFSET, &seconds);
            ALint state = 0;
            alGetSourcei(voices[i], AL_SOURCE_STATE, &state);
            // A short effect may be over before anyone asks: then all of it was mixed.
            return state == AL_STOPPED ? 1.0e6f : seconds;
        }
    }
    return 0.0f;
}
