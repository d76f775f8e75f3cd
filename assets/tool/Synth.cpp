/*
 * Renders sounds by adding them sample by sample into one float track. tone(), noise() and vowel()
 * each run an oscillator or a noise source, shape it with envelope() and mix it in through add(),
 * so sounds may overlap freely. lowpass() and normalise() then rework the whole track and affect
 * only what is already there. wrapInto() has the opposite reach: it changes where later sounds
 * land, so it has to be called first.
 */
#include "Synth.h"

#include "Rng.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kEdge = 0.004f; // seconds of fade at a sound's end, so nothing clicks

float waveAt(Synth::Wave wave, float phase)
{
    switch (wave)
    {
    case Synth::Sine:
        return std::sin(2.0f * kPi * phase);
    case Synth::Square:
        return phase < 0.5f ? 1.0f : -1.0f;
    case Synth::Saw:
        return 2.0f * phase - 1.0f;
    case Synth::Triangle:
        return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    }
    return 0.0f;
}

// Share of the distance to the input that a one-pole filter covers per sample: about 0.76 for 5000
// Hz and 0.055 for 200 Hz. The floor of 1 Hz keeps it above zero.
float onePoleCoefficient(float cutoff)
{
    return 1.0f - std::exp(-2.0f * kPi * std::max(cutoff, 1.0f) / float(Synth::rate));
}
}

Synth::Synth(float seconds) : samples(size_t(std::max(0.0f, seconds) * rate + 0.5f), 0.0f)
{
}

// With attack 0.003 and decay 0.12 the level has fallen to 1/e, about 0.37, at t = 0.123. An
// attack of 0 starts at full level without dividing by zero.
float Synth::envelope(float t, float length, float attack, float decay) const
{
    float e = attack > 0.0f && t < attack ? t / attack : 1.0f;
    if (decay > 0.0f && t > attack)
        e *= std::exp(-(t - attack) / decay);
    // The last 4 ms, about 88 samples, ramp to zero whatever the decay has left.
    const float left = length - t;
    if (left < kEdge)
        e *= std::max(0.0f, left / kEdge);
    return e;
}

// Past the end a sample wraps round in a loop (index 105 of 100 goes to 5) and is dropped
// otherwise. The n > 0 test protects the modulo on an empty track.
void Synth::add(int index, float value)
{
    const int n = int(samples.size());
    if (index >= n && wrapping && n > 0)
        index %= n;
    if (index >= 0 && index < n)
        samples[size_t(index)] += value;
}

void Synth::tone(Wave wave, float start, float length, float f0, float f1, float gain, float attack, float decay)
{
    const int first = frameAt(start);
    const int count = frameAt(length);
    float phase = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float t = float(i) / rate;
        // Both frequencies must be above zero for the ratio. Halfway from 120 to 38 Hz gives 67.5
        // Hz, the geometric mean.
        const float f = f0 * std::pow(f1 / f0, t / length);
        add(first + i, gain * envelope(t, length, attack, decay) * waveAt(wave, phase));
        // Adding up the phase step by step keeps the wave continuous while the pitch glides.
        phase += f / rate;
        phase -= std::floor(phase);
    }
}

void Synth::noise(float start, float length, float cutoff0, float cutoff1, float highpass, float gain, float attack,
                  float decay, uint64_t seed)
{
    Rng rng(seed);
    const int first = frameAt(start);
    const int count = frameAt(length);
    float low = 0.0f;
    float floorLow = 0.0f;
    const float floorA = onePoleCoefficient(highpass);
    for (int i = 0; i < count; ++i)
    {
        const float t = float(i) / rate;
        const float cutoff = cutoff0 * std::pow(cutoff1 / cutoff0, t / length);
        const float white = rng.range(-1.0f, 1.0f);
        low += onePoleCoefficient(cutoff) * (white - low);
        float v = low;
        if (highpass > 0.0f)
        {
            // A second, slower low-pass follows the bass, and subtracting it leaves the high-pass.
            floorLow += floorA * (v - floorLow);
            v -= floorLow;
        }
        add(first + i, gain * envelope(t, length, attack, decay) * v);
    }
}

void Synth::vowel(float start, float length, float f0, float f1, const float from[3], const float to[3], float gain)
{
    const int first = frameAt(start);
    const int count = frameAt(length);
    const float bandwidths[3] = {90.0f, 110.0f, 170.0f};
    const float weights[3] = {1.0f, 2.5f, 1.5f}; // lifts the upper formants over the source's falling spectrum
    float y1[3] = {}, y2[3] = {};
    float phase = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float t = float(i) / rate;
        const float u = t / length;
        const float glide = u * u * (3.0f - 2.0f * u); // smooth from one vowel to the next
        const float f = f0 * std::pow(f1 / f0, u);
        const float source = waveAt(Saw, phase);
        phase += f / rate;
        phase -= std::floor(phase);
        float out = 0.0f;
        for (int k = 0; k < 3; ++k)
        {
            const float formant = from[k] + (to[k] - from[k]) * glide;
            // Pole radius of the resonator, below 1 so that the ringing dies out; a wider band
            // rings for a shorter time.
            const float r = std::exp(-kPi * bandwidths[k] / rate);
            const float c = 2.0f * r * std::cos(2.0f * kPi * formant / rate);
            const float y = (1.0f - r) * source + c * y1[k] - r * r * y2[k];
            // The older output has to be saved before y1 is overwritten.
            y2[k] = y1[k];
            y1[k] = y;
            out += weights[k] * y;
        }
        add(first + i, gain * envelope(t, length, 0.02f, 0.0f) * out);
    }
}

void Synth::lowpass(float cutoff)
{
    const float a = onePoleCoefficient(cutoff);
    float y = 0.0f;
    for (float &s : samples)
    {
        y += a * (s - y);
        s = y;
    }
}

void Synth::normalise(float peak)
{
    float loudest = 0.0f;
    for (float s : samples)
        loudest = std::max(loudest, std::fabs(s));
    // A silent track stays as it is, which avoids dividing by zero.
    if (loudest > 0.0f)
        for (float &s : samples)
            s *= peak / loudest;
}

void Synth::wrapInto(float loopSeconds)
{
    // Cuts or pads the track to the loop's length. Sound already beyond it is lost, not folded;
    // only later add() calls wrap.
    samples.resize(size_t(frameAt(loopSeconds)), 0.0f);
    wrapping = true;
}
