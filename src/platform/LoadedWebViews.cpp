#include "platform/WebViews.h"

#include <QCoreApplication>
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

// The module beside the executable; failing that, the one in the build's run folder, which a
// copy of the executable started elsewhere (as the window tests do) still finds.
const WebViews *loadModule(const QString &besideExecutable)
{
    QLibrary beside(besideExecutable);
    Entry entry = resolveEntry(beside);
#ifdef KORVELIN_BUILD_RUN_DIR
    if (!entry)
    {
        QLibrary built(QStringLiteral(KORVELIN_BUILD_RUN_DIR "/korvelin_web"));
        entry = resolveEntry(built);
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
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/korvelin_web");
        loading = std::async(policy, loadModule, path).share();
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
