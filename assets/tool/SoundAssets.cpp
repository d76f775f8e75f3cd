/*
 * Synthesises the sound effects and the music loops and writes them as Ogg Vorbis. effects()
 * describes each effect as a short recipe that effect() runs on a fresh Synth, levels and encodes.
 * music() composes a loop from a Theme: a chord progression, a random motif and a drum pattern,
 * all placed on a grid of sixteenths. The random numbers and the noise come from fixed seeds, so a
 * changed seed or an extra random draw changes the sound.
 */
#include "SoundAssets.h"

#include "AssetWriter.h"
#include "OggVorbisWriter.h"
#include "Rng.h"
#include "Synth.h"

#include <cmath>
#include <functional>

namespace
{
constexpr float kEffectQuality = 0.3f;
constexpr float kMusicQuality = 0.0f;

// Equal temperament around note 69 at 440 Hz: twelve semitones double the frequency, so note 57
// gives 220 Hz. Fractions of a note work too.
float noteHz(float midi)
{
    return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

// Runs the recipe, then scales the result to a peak of 0.9. The gains inside a recipe therefore
// only balance its layers against each other; raising all of them changes nothing. Sound placed
// past the given seconds is dropped. The name becomes part of the file name.
void effect(AssetWriter &out, const char *name, float seconds, const std::function<void(Synth &)> &make)
{
    Synth s(seconds);
    make(s);
    s.normalise(0.9f);
    out.text(QString("common/sounds/sfx_%1.ogg").arg(name),
             OggVorbisWriter::encode(s.samples, Synth::rate, kEffectQuality));
}

// The last argument of each noise() call is its seed. The seeds differ, so no two bursts share the
// same random samples. Where a recipe calls lowpass(), it comes last, because it filters only what
// is already on the track.
void effects(AssetWriter &out)
{
    // Tank cannon: a deep thump under a dark blast.
    effect(out, "shot_cannon", 0.6f, [](Synth &s) {
        s.tone(Synth::Sine, 0.0f, 0.45f, 120.0f, 38.0f, 1.0f, 0.003f, 0.12f);
        s.noise(0.0f, 0.6f, 2500.0f, 200.0f, 0.0f, 0.9f, 0.002f, 0.12f, 11);
    });
    // Rifle: a sharp bright crack.
    effect(out, "shot_gun", 0.2f, [](Synth &s) {
        s.noise(0.0f, 0.2f, 9000.0f, 2500.0f, 600.0f, 1.0f, 0.001f, 0.03f, 12);
        s.tone(Synth::Square, 0.0f, 0.05f, 900.0f, 300.0f, 0.25f, 0.001f, 0.015f);
    });
    // Bazooka: a rushing launch.
    effect(out, "shot_bazooka", 0.45f, [](Synth &s) {
        s.noise(0.0f, 0.45f, 500.0f, 5000.0f, 200.0f, 0.8f, 0.03f, 0.15f, 13);
        s.tone(Synth::Sine, 0.0f, 0.2f, 90.0f, 50.0f, 0.8f, 0.002f, 0.06f);
    });
    // Robot blaster: a falling laser zap.
    effect(out, "shot_blaster", 0.25f, [](Synth &s) {
        s.tone(Synth::Square, 0.0f, 0.25f, 1800.0f, 220.0f, 0.5f, 0.002f, 0.08f);
        s.tone(Synth::Saw, 0.0f, 0.2f, 2400.0f, 400.0f, 0.3f, 0.002f, 0.06f);
        s.lowpass(5000.0f);
    });
    // A hit on a character: a metallic knock.
    effect(out, "hit", 0.3f, [](Synth &s) {
        s.tone(Synth::Sine, 0.0f, 0.3f, 230.0f, 180.0f, 0.8f, 0.001f, 0.06f);
        s.tone(Synth::Sine, 0.0f, 0.3f, 737.0f, 700.0f, 0.35f, 0.001f, 0.05f);
        s.noise(0.0f, 0.08f, 6000.0f, 2000.0f, 300.0f, 0.6f, 0.001f, 0.02f, 14);
    });
    // A bullet bursting on a wall or an obstacle.
    effect(out, "impact", 0.7f, [](Synth &s) {
        s.noise(0.0f, 0.7f, 3500.0f, 150.0f, 0.0f, 1.0f, 0.004f, 0.15f, 15);
        s.tone(Synth::Sine, 0.0f, 0.3f, 80.0f, 40.0f, 0.6f, 0.003f, 0.08f);
    });
    // Health: a rising major arpeggio.
    effect(out, "healthpack", 0.55f, [](Synth &s) {
        const float notes[] = {72, 76, 79, 84};
        // Notes start every 0.09 s and last 0.2 s, so they ring into each other; the last one ends
        // at 0.47 s.
        for (int i = 0; i < 4; ++i)
            s.tone(Synth::Square, 0.09f * i, 0.2f, noteHz(notes[i]), noteHz(notes[i]), 0.3f, 0.003f, 0.07f);
        s.lowpass(4000.0f);
    });
    // A knock-out: a long fall and a boom.
    effect(out, "knockout", 1.0f, [](Synth &s) {
        s.tone(Synth::Saw, 0.0f, 0.7f, 600.0f, 60.0f, 0.4f, 0.005f, 0.3f);
        s.noise(0.15f, 0.85f, 2000.0f, 100.0f, 0.0f, 1.0f, 0.005f, 0.25f, 16);
        s.tone(Synth::Sine, 0.15f, 0.6f, 70.0f, 35.0f, 0.8f, 0.003f, 0.2f);
        s.lowpass(6000.0f);
    });
    // Versus: a whoosh that lands on a low stab.
    effect(out, "versus", 0.9f, [](Synth &s) {
        // Attack 0.35 with decay 0: the noise swells, then holds until its end at 0.45 s, just
        // after the stab starts at 0.4 s.
        s.noise(0.0f, 0.45f, 300.0f, 6000.0f, 150.0f, 0.7f, 0.35f, 0.0f, 17);
        // Root, fifth and octave without a third, so the stab is neither major nor minor.
        for (float n : {45.0f, 52.0f, 57.0f})
            s.tone(Synth::Saw, 0.4f, 0.5f, noteHz(n), noteHz(n), 0.3f, 0.005f, 0.15f);
        s.lowpass(3500.0f);
    });
    // "FIGHT!": a fricative, a vowel gliding from "ah" to "ee", a stop and its burst.
    effect(out, "fight", 0.7f, [](Synth &s) {
        const float ah[3] = {780.0f, 1250.0f, 2600.0f};
        const float ee[3] = {320.0f, 2200.0f, 2950.0f};
        s.noise(0.0f, 0.1f, 9000.0f, 7000.0f, 2500.0f, 0.12f, 0.02f, 0.0f, 18);
        // The vowel ends at 0.44 s and the burst starts at 0.5 s; the silence between them is what
        // is heard as the stop.
        s.vowel(0.08f, 0.36f, 150.0f, 115.0f, ah, ee, 1.0f);
        s.noise(0.5f, 0.07f, 8000.0f, 5000.0f, 3000.0f, 0.2f, 0.002f, 0.02f, 19);
    });
    // Win: a bright fanfare.
    effect(out, "win", 1.6f, [](Synth &s) {
        const float notes[] = {60, 64, 67, 72};
        for (int i = 0; i < 3; ++i)
            s.tone(Synth::Square, 0.14f * i, 0.16f, noteHz(notes[i]), noteHz(notes[i]), 0.3f, 0.004f, 0.1f);
        // The held chord enters at 0.45 s, right after the third note ends at 0.44 s, and fills
        // the rest of the 1.6 s.
        for (float n : {72.0f, 76.0f, 79.0f})
            s.tone(Synth::Square, 0.45f, 1.15f, noteHz(n), noteHz(n), 0.22f, 0.01f, 0.45f);
        s.lowpass(4500.0f);
    });
    // Lose: a sinking minor line.
    effect(out, "lose", 1.6f, [](Synth &s) {
        const float notes[] = {67, 63, 60, 55};
        // The first three notes last 0.32 s on a 0.3 s grid and so overlap slightly. The fourth is
        // longer and slides down a semitone, from note 55 to 54.
        for (int i = 0; i < 4; ++i)
            s.tone(Synth::Triangle, 0.3f * i, i == 3 ? 0.9f : 0.32f, noteHz(notes[i]),
                   noteHz(notes[i] - (i == 3 ? 1.0f : 0.0f)), 0.5f, 0.01f, i == 3 ? 0.4f : 0.15f);
    });
    // Menu tap: a short soft click.
    effect(out, "tap", 0.06f, [](Synth &s) {
        s.tone(Synth::Sine, 0.0f, 0.06f, 1400.0f, 900.0f, 0.8f, 0.001f, 0.015f);
        s.noise(0.0f, 0.01f, 8000.0f, 8000.0f, 2000.0f, 0.3f, 0.0005f, 0.003f, 20);
    });
}

// Everything that sets one theme's music apart; music() reads it for both loops.
struct Theme
{
    // Also the folder the loops are written to.
    const char *name;
    int root; // midi note of the key
    bool major;
    float menuTempo; // beats per minute
    float matchTempo;
    Synth::Wave lead;
    Synth::Wave bass;
    // Seeds the motif and the drum noise. Its parity matters too: an odd seed adds a kick to the
    // match beat.
    uint64_t seed;
};

const Theme kThemes[] = {
    {"tanks", 57, false, 88.0f, 116.0f, Synth::Square, Synth::Triangle, 101},
    {"dedaduz", 60, true, 96.0f, 128.0f, Synth::Triangle, Synth::Square, 202},
    {"androids", 52, false, 100.0f, 124.0f, Synth::Saw, Synth::Square, 303},
};

// Turns a scale degree counted from 0 into a midi note, moving by octaves outside 0 to 6. Degree 8
// in minor is octave 1, step 1: root + 2 + 12. The negative branch rounds down, since plain
// division rounds towards zero: degree -1 gives octave -1, step 6.
float degreeNote(const Theme &theme, int degree)
{
    static const int minor[7] = {0, 2, 3, 5, 7, 8, 10};
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
    const int *scale = theme.major ? major : minor;
    const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    const int step = degree - octave * 7;
    return float(theme.root + scale[step] + 12 * octave);
}

void kick(Synth &s, float at)
{
    s.tone(Synth::Sine, at, 0.2f, 150.0f, 45.0f, 0.9f, 0.002f, 0.06f);
}
void snare(Synth &s, float at, uint64_t seed)
{
    s.noise(at, 0.16f, 7000.0f, 3000.0f, 900.0f, 0.5f, 0.001f, 0.05f, seed);
    s.tone(Synth::Triangle, at, 0.08f, 210.0f, 160.0f, 0.3f, 0.001f, 0.03f);
}
void hat(Synth &s, float at, uint64_t seed)
{
    s.noise(at, 0.05f, 12000.0f, 12000.0f, 6500.0f, 0.25f, 0.001f, 0.012f, seed);
}

// Eight bars over four chords; the match loop drives with drums and a busy lead, the menu loop
// floats on held chords.
void music(AssetWriter &out, const Theme &theme, bool match)
{
    const float tempo = match ? theme.matchTempo : theme.menuTempo;
    // At 96 beats per minute a step is 0.15625 s, and the 128 steps of eight bars make a loop of
    // 20 s.
    const float step = 60.0f / tempo / 4.0f; // a sixteenth
    const int bars = 8;
    const float loop = step * 16 * bars;
    const int progression[2][4] = {{0, 5, 2, 6}, {0, 4, 5, 3}}; // i VI III VII / I V vi IV
    const int *chords = progression[theme.major ? 1 : 0];

    // The offset gives a theme's two loops different motifs; theme seeds must therefore not be
    // direct neighbours.
    Rng rng(theme.seed + (match ? 1 : 0));
    // A two-bar motif of eighths in scale steps above the chord's root; -1 rests.
    int motif[16];
    for (int &m : motif)
    {
        // Degrees 0, 2, 4 and 7 belong to the chord and fill six of the eight slots, so the melody
        // mostly agrees with the harmony.
        const int choices[] = {0, 2, 4, 7, 1, 4, 2, 5};
        // A pitch is drawn only when the note sounds, so changing a density also changes the notes
        // that follow.
        m = rng.unit() < (match ? 0.75f : 0.5f) ? choices[rng.below(8)] : -1;
    }

    Synth s(loop);
    // Must come before the first note. In the menu loop a lead note in the last slot starts at
    // step 126 and lasts 3.6 steps, so its final 1.6 steps land at the loop's beginning.
    s.wrapInto(loop);
    uint64_t noiseSeed = theme.seed * 1000;
    for (int bar = 0; bar < bars; ++bar)
    {
        // Each chord lasts two bars, so eight bars pass through the progression once.
        const int chord = chords[(bar / 2) % 4];
        const float barStart = bar * 16 * step;
        if (bar % 2 == 0)
        {
            // Held chord: three voices for two bars.
            for (int k = 0; k < 3; ++k)
            {
                // Steps 0, 2 and 4 above the chord's degree stack a triad that stays in the
                // theme's scale.
                const float hz = noteHz(degreeNote(theme, chord + 2 * k));
                s.tone(Synth::Triangle, barStart, 32 * step, hz, hz, match ? 0.06f : 0.12f, 0.25f, 0.0f);
            }
        }
        for (int i = 0; i < 16; ++i)
        {
            const float at = barStart + i * step;
            const float rootHz = noteHz(degreeNote(theme, chord) - 24.0f);
            if (match)
            {
                if (i % 2 == 0)
                    s.tone(theme.bass, at, step * 1.8f, rootHz, rootHz, i % 4 == 0 ? 0.35f : 0.25f, 0.003f, 0.12f);
                // Kicks on steps 0 and 8, snares on 4 and 12; themes with an odd seed get one more
                // kick on step 10.
                if (i % 8 == 0 || (theme.seed % 2 == 1 && i == 10))
                    kick(s, at);
                // Incremented for every drum hit that uses noise, so repeated hits do not sound
                // identical.
                if (i % 8 == 4)
                    snare(s, at, ++noiseSeed);
                if (i % 2 == 0)
                    hat(s, at, ++noiseSeed);
            }
            else
            {
                if (i % 8 == 0)
                    s.tone(theme.bass, at, step * 7.0f, rootHz, rootHz, 0.25f, 0.01f, 0.5f);
                if (i % 4 == 2)
                    hat(s, at, ++noiseSeed);
            }
            if (i % 2 == 0)
            {
                // Even bars play the first eight slots and odd bars the second: bar 3, i = 6 reads
                // slot 8 + 3 = 11. Adding the chord's degree moves the motif along with the
                // harmony.
                const int m = motif[(bar % 2) * 8 + i / 2];
                if (m >= 0)
                {
                    const float hz = noteHz(degreeNote(theme, chord + m) + 12.0f);
                    s.tone(theme.lead, at, step * (match ? 1.8f : 3.6f), hz, hz, match ? 0.16f : 0.1f, 0.005f,
                           match ? 0.1f : 0.25f);
                }
            }
        }
    }
    // A lower peak than the 0.9 of the effects, which leaves them room above the music.
    s.normalise(0.7f);
    out.text(QString("%1/sounds/music_%2.ogg").arg(theme.name, match ? "match" : "menu"),
             OggVorbisWriter::encode(s.samples, Synth::rate, kMusicQuality));
}
}

void SoundAssets::generate(AssetWriter &out)
{
    effects(out);
    for (const Theme &theme : kThemes)
    {
        music(out, theme, false);
        music(out, theme, true);
    }
}
