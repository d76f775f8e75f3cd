#include "platform/WebViews.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QString>

#include <cstdio>
#include <future>
#include <mutex>

namespace
{
std::mutex loadingMutex;
// Started once, by the first request or by the preload; a preload still running at exit is
// waited for by this future's destructor.
std::shared_future<const WebViews *> loading;

using Entry = const WebViews *(*)();

Entry resolveEntry(QLibrary &library)
{
    // Every symbol bound now: a module that does not match the game fails here, not later.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    return reinterpret_cast<Entry>(library.resolve("korvelinWebViews"));
}

// The module beside the executable (a build's run folder); installed, the one in the
// install's library folder, found from the executable's folder (bin/ -> lib/.../korvelin/).
// Never a fixed absolute path: on a shared machine another user could put a library there.
const WebViews *loadModule(const QString &programDirectory)
{
    QLibrary beside(programDirectory + QStringLiteral("/korvelin_web"));
    Entry entry = resolveEntry(beside);
#ifdef KORVELIN_WEB_FROM_PROGRAM
    QLibrary installed(QDir::cleanPath(programDirectory + QStringLiteral("/" KORVELIN_WEB_FROM_PROGRAM)) +
                       QStringLiteral("/korvelin_web"));
    if (!entry)
    {
        entry = resolveEntry(installed);
    }
#endif
    if (!entry)
    {
        std::printf("WebViews::WARNING! No web views: %s\n", beside.errorString().toLocal8Bit().constData());
        std::fflush(stdout);
        return nullptr;
    }
    // The module stays loaded for the rest of the run (QLibrary never unloads on destruction).
    return entry();
}

std::shared_future<const WebViews *> startLoading(std::launch policy)
{
    std::lock_guard<std::mutex> lock(loadingMutex);
    if (!loading.valid())
    {
        loading = std::async(policy, loadModule, QCoreApplication::applicationDirPath()).share();
    }
    return loading;
}
} // namespace

const WebViews *webViews()
{
    return startLoading(std::launch::deferred).get();
}

void preloadWebViews()
{
    startLoading(std::launch::async);
}
