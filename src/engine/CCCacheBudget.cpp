#include "engine/CCCacheBudget.h"

#include "engine/CCFileManager.h"
#include "engine/CCText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace
{
long long budgetBytes = CCCacheBudget::defaultBudgetBytes;

// What the folder held after the last scan plus what was saved since. Replacing a file counts
// its bytes twice, so the estimate only ever runs high and a scan comes early, never late.
struct Estimate
{
    QString folder;
    long long bytes = -1; // -1: not scanned yet
};

Estimate &estimate()
{
    static Estimate value;
    return value;
}

QString savedPath(const char *savedName)
{
    CCText path;
    CCFileManager::getFilePath(path, savedName, ResourceCache);
    return QString::fromUtf8(path.buffer, path.length);
}
} // namespace

int CCCacheBudget::fileSaved(const char *savedName, long long length)
{
    if (!savedName)
    {
        return 0;
    }
    Estimate &known = estimate();
    const QString folder = QFileInfo(savedPath(savedName)).absolutePath();
    if (known.bytes >= 0 && known.folder == folder && known.bytes + length <= budgetBytes)
    {
        known.bytes += length;
        return 0;
    }
    return enforce(savedName);
}

int CCCacheBudget::enforce(const char *savedName)
{
    if (!savedName)
    {
        return 0;
    }
    const QFileInfo saved(savedPath(savedName));
    QDir folder(saved.absolutePath());
    // Oldest first; hidden files too, since a cache name may start with a dot.
    const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                                                     QDir::Time | QDir::Reversed);
    long long total = 0;
    for (const QFileInfo &file : files)
    {
        total += file.size();
    }
    int evicted = 0;
    long long freed = 0;
    for (const QFileInfo &file : files)
    {
        if (total <= budgetBytes)
        {
            break;
        }
        if (file.size() < keptFileBytes || file.fileName() == saved.fileName())
        {
            continue;
        }
        if (QFile::remove(file.absoluteFilePath()))
        {
            total -= file.size();
            freed += file.size();
            ++evicted;
        }
    }
    if (evicted > 0)
    {
        std::printf("CCCacheBudget: %i cached files (%lld bytes) evicted to keep the cache within %lld bytes.\n",
                    evicted, freed, budgetBytes);
        std::fflush(stdout);
    }
    Estimate &known = estimate();
    known.folder = folder.absolutePath();
    known.bytes = total;
    return evicted;
}

void CCCacheBudget::setBudget(long long bytes)
{
    budgetBytes = bytes > 0 ? bytes : defaultBudgetBytes;
    estimate().bytes = -1;
}

long long CCCacheBudget::budget()
{
    return budgetBytes;
}
