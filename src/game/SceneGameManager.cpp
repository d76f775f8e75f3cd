/*
 * Runs timed callbacks in waves, one wave at a time. The manager's update() hands the frame's
 * delta to the current wave, which passes it to its entries, and each entry turns elapsed time
 * into callback runs. The next wave follows once no entry has duration or count left and no wave
 * characters remain.
 */
#include "game/SceneGameManager.h"

#include "engine/CCLambdaCallback.h"

WaveEntry::WaveEntry(const char *name, float interval, float duration, int count, CCLambdaCallback *callback)
    : name(name ? name : ""), interval(interval), callback(callback), duration(duration), count(count)
{
}

// Defaulted here because deleting the callback needs the full CCLambdaCallback type, which the
// header only declares.
WaveEntry::~WaveEntry() = default;

void WaveEntry::update(float delta)
{
    timer += delta;
    if (duration > 0.0f)
    {
        duration = duration > delta ? duration - delta : 0.0f;
    }
    // An interval of 0 would keep the loop below from ending. The duration has already counted
    // down, so a timed entry still expires.
    if (interval <= 0.0f)
    {
        return;
    }
    // A long frame catches up: with interval 1, timer 2.5 and duration left, the callback runs
    // twice and 0.5 stays over.
    while (timer > interval)
    {
        timer -= interval;
        // Once the duration has run out, every run spends one count.
        if (duration <= 0.0f)
        {
            if (count < 1)
            {
                continue;
            }
            --count;
        }
        if (callback)
        {
            callback->run();
        }
    }
}

bool WaveData::hasActiveEntries() const
{
    for (const auto &entry : entries)
    {
        if (entry->isActive())
        {
            return true;
        }
    }
    return false;
}

void WaveData::update(float delta)
{
    // Indexed, so that a callback adding entries to this wave cannot invalidate the loop.
    for (size_t i = 0; i < entries.size(); ++i)
    {
        entries[i]->update(delta);
    }
}

SceneGameManager::SceneGameManager()
{
    addWave();
}

WaveData &SceneGameManager::addWave()
{
    waves.push_back(std::make_unique<WaveData>());
    return *waves.back();
}

WaveEntry &SceneGameManager::addEntry(const char *name, float interval, int count, CCLambdaCallback *callback)
{
    auto &entries = waves.back()->entries;
    entries.push_back(std::make_unique<WaveEntry>(name, interval, -1.0f, count, callback));
    return *entries.back();
}

WaveEntry &SceneGameManager::addTimedEntry(const char *name, float interval, float duration, CCLambdaCallback *callback)
{
    auto &entries = waves.back()->entries;
    entries.push_back(std::make_unique<WaveEntry>(name, interval, duration, -1, callback));
    return *entries.back();
}

WaveData *SceneGameManager::currentWave()
{
    if (waveIndex < 0 || waveIndex >= static_cast<int>(waves.size()))
    {
        return nullptr;
    }
    return waves[static_cast<size_t>(waveIndex)].get();
}

void SceneGameManager::update(float delta, bool waveCharactersLeft)
{
    WaveData *wave = currentWave();
    if (!wave)
    {
        return;
    }
    wave->update(delta);
    // Advances one wave per call at most; the last wave stays current.
    if (!waveCharactersLeft && !wave->hasActiveEntries() && waveIndex + 1 < static_cast<int>(waves.size()))
    {
        ++waveIndex;
    }
}
