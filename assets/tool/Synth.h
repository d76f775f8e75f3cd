// A mono track of float samples and the few generators the game's sounds are made of: swept
// tones, filtered noise, a formant voice, one-pole filters. Deterministic (seeded noise).
#pragma once

#include <cstdint>
#include <vector>

class Synth
{
public:
    static constexpr int rate = 22050;
    enum Wave
    {
        Sine,
        Square,
        Saw,
        Triangle
    };

    explicit Synth(float seconds);

    // A tone whose pitch glides exponentially from f0 to f1 over its length; the envelope rises
    // linearly for attack seconds, then falls by e every decay seconds (decay <= 0: holds).
    void tone(Wave wave, float start, float length, float f0, float f1, float gain, float attack, float decay);
    // Noise through a low-pass whose cutoff glides from cutoff0 to cutoff1 (Hz); highpass > 0
    // also removes what is below that frequency. Same envelope as tone().
    void noise(float start, float length, float cutoff0, float cutoff1, float highpass, float gain, float attack,
               float decay, uint64_t seed);
    // A voiced vowel glide: a buzzing source at pitch f0 -> f1 through three formant
    // resonators moving from the first set of formants to the second.
    void vowel(float start, float length, float f0, float f1, const float formantsFrom[3], const float formantsTo[3],
               float gain);

    // Low-pass the whole track (Hz).
    void lowpass(float cutoff);
    // Scales so the loudest sample is peak.
    void normalise(float peak);
    // Folds everything past the end back onto the start: a loop without a seam.
    void wrapInto(float loopSeconds);

    int frameAt(float seconds) const { return int(seconds * rate + 0.5f); }
    std::vector<float> samples;

private:
    float envelope(float t, float length, float attack, float decay) const;
    void add(int index, float value);
    bool wrapping = false;
};
