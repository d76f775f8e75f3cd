/*
 * Picks the folders the program writes to. choose() first tries the root's own "cache" folder,
 * unless the program is installed; otherwise it asks userFolder() for a cache and a data folder,
 * each judged on its own. The writable flag then tells whether both were found.
 */
#include "engine/CCUserFolders.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
const char *orEmpty(const char *value)
{
    return value ? value : "";
}

// Creating a file in a folder takes both write and search permission, so both are tested.
bool isWritableFolder(const QString &path)
{
    const QByteArray local = QFile::encodeName(path);
    return QDir(path).exists() && access(local.constData(), W_OK | X_OK) == 0;
}

// $<variable>/korvelin, or $HOME/<fallback>/korvelin; a relative value is ignored, as the
// base directory rules say. Created (private to the user) when missing; empty when that fails.
QString userFolder(const char *variable, const char *home, const char *fallback)
{
    // An unset variable arrives as "", which is not absolute, so it takes the home path too: with
    // HOME=/home/user and fallback ".cache" the result is /home/user/.cache/korvelin.
    QString base = QFile::decodeName(variable);
    if (!QDir::isAbsolutePath(base))
    {
        const QString homeFolder = QFile::decodeName(home);
        if (!QDir::isAbsolutePath(homeFolder))
        {
            return QString();
        }
        base = homeFolder + QLatin1Char('/') + QLatin1String(fallback);
    }
    const QString folder = QDir::cleanPath(base + QStringLiteral("/korvelin"));
    if (!QDir().mkpath(folder))
    {
        return QString();
    }
    // This also narrows a folder that already existed. Its result is not looked at; the check
    // below decides.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return isWritableFolder(folder) ? folder : QString();
}

void setFolder(CCText &out, const QString &folder)
{
    // userFolder() returns a cleaned path without a final slash, and callers append file names
    // directly, so it is added here.
    out.set(QFile::encodeName(folder + QLatin1Char('/')).constData());
}
} // namespace

CCUserFolders::Environment CCUserFolders::processEnvironment()
{
    return {orEmpty(std::getenv("XDG_CACHE_HOME")), orEmpty(std::getenv("XDG_DATA_HOME")),
            orEmpty(std::getenv("HOME"))};
}

void CCUserFolders::useRoot(const char *root)
{
    // Relies on root ending in "/": "/opt/game/" gives "/opt/game/cache/".
    cache.set(root);
    cache.append("cache/");
    storage.set(cache.buffer);
    writable = true;
}

void CCUserFolders::choose(const char *root, bool installed, const Environment &environment)
{
    const QString own = QFile::decodeName(root) + QStringLiteral("cache");
    if (!installed && isWritableFolder(own))
    {
        useRoot(root);
        return;
    }
    const QString cacheFolder = userFolder(environment.cacheHome, environment.home, ".cache");
    const QString dataFolder = userFolder(environment.dataHome, environment.home, ".local/share");
    writable = !cacheFolder.isEmpty() && !dataFolder.isEmpty();
    // What cannot be created keeps a path that fails on every write, as a missing folder does.
    setFolder(cache, cacheFolder.isEmpty() ? own : cacheFolder);
    setFolder(storage, dataFolder.isEmpty() ? own : dataFolder);
    if (!writable)
    {
        std::printf("Korvelin::WARNING! Nothing can be written to %s and %s (set HOME, XDG_CACHE_HOME or "
                    "XDG_DATA_HOME to a folder you can write): downloads, the window mode, the settings and "
                    "the player's identity will be lost when the game ends.\n",
                    cache.buffer, storage.buffer);
        std::fflush(stdout);
    }
}
