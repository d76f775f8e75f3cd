#pragma once

#include "engine/CCText.h"

#include <memory>
#include <vector>

class CCLambdaCallback;

// One scheduled job of a wave: every interval seconds its callback runs, for as long as its
// duration lasts and then once per remaining count.
class WaveEntry
{
public:
    // duration -1 or count -1 mean unset.
    WaveEntry(const char *name, float interval, float duration, int count, CCLambdaCallback *callback);
    ~WaveEntry();
    WaveEntry(const WaveEntry &) = delete;
    WaveEntry &operator=(const WaveEntry &) = delete;

    bool isActive() const { return duration > 0.0f || count >= 1; }
    void update(float delta);

    CCText name;
    float timer = 0.0f;
    float interval;
    std::unique_ptr<CCLambdaCallback> callback;
    float duration;
    int count;
};

// A wave: the entries that run together.
class WaveData
{
public:
    bool hasActiveEntries() const;
    void update(float delta);

    std::vector<std::unique_ptr<WaveEntry>> entries;
};

// The arena's wave scheduler: the current wave runs its entries; once none is active (and the
// arena has no wave characters left) the next wave starts. It starts with one empty wave; the
// shipped modes add no entries, so it stays idle.
class SceneGameManager
{
public:
    SceneGameManager();

    WaveData &addWave();
    // Added to the last wave; the entry owns the callback.
    WaveEntry &addEntry(const char *name, float interval, int count, CCLambdaCallback *callback);
    WaveEntry &addTimedEntry(const char *name, float interval, float duration, CCLambdaCallback *callback);
    // Runs the current wave, then moves on when it is done and waveCharactersLeft is false.
    void update(float delta, bool waveCharactersLeft);
    WaveData *currentWave();

    std::vector<std::unique_ptr<WaveData>> waves;
    int waveIndex = 0;
};
