/*
 * Decides where resources are read from and where files are written, and keeps the answer in one
 * shared state. The path getters go through chosenRoots(), which fills that state on the first
 * call made while a QCoreApplication exists; setApplicationRootPath() fills or clears it directly.
 * The getters return pointers into the state's texts, so don't hold one across a change of root.
 */
#include "engine/CCApplicationRoot.h"

#include "engine/CCText.h"
#include "engine/CCUserFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace
{
struct Roots
{
    CCText root;
    CCUserFolders written;
    bool chosen = false;
};

Roots &roots()
{
    static Roots state;
    return state;
}

bool holdsResources(const QString &folder)
{
    return QDir(folder + QStringLiteral("/Resources")).exists();
}

// Once, on first use: the root, then the written folders for it.
Roots &chosenRoots()
{
    Roots &state = roots();
    // Leaves chosen false when there is no application yet, so a later call tries again.
    if (state.chosen || !QCoreApplication::instance())
    {
        return state;
    }
    state.chosen = true;
    const QString programDirectory = QCoreApplication::applicationDirPath();
    applicationRootFromDirectory(state.root, QFile::encodeName(programDirectory).constData());
    bool installed = false;
#ifdef KORVELIN_DATA_FROM_PROGRAM
    // Installed, the data sits in the prefix's share folder; found relative to the program so
    // that the tree works wherever it was unpacked.
    const QString shared = QDir::cleanPath(programDirectory + QStringLiteral("/" KORVELIN_DATA_FROM_PROGRAM));
    // A root with its own Resources folder wins over the shared one.
    if (!holdsResources(QFile::decodeName(state.root.buffer)) && holdsResources(shared))
    {
        // cleanPath() drops a trailing slash, so it is put back here.
        state.root.set(QFile::encodeName(shared + QLatin1Char('/')).constData());
        installed = true;
    }
#endif
    state.written.choose(state.root.buffer, installed, CCUserFolders::processEnvironment());
    return state;
}
} // namespace

// "/home/a/x-build-desktop/bin" gives "/home/a/x-build-desktop/": the empty first piece is kept,
// which preserves the leading slash.
void applicationRootFromDirectory(CCText &root, const char *programDirectory)
{
    root.set("");
    CCText directory(programDirectory);
    CCTypedList<char> pieces = directory.split("/");
    for (int i = 0; i < pieces.count(); ++i)
    {
        const char *piece = pieces.get(i);
        // Only the last piece can be empty in a normalised path ("C:/a/" -> "", after "a").
        if (i > 0 && !*piece)
        {
            continue;
        }
        root.append(piece);
        root.append("/");
        if (CCText::contains(piece, "-build-desktop"))
        {
            break;
        }
    }
}

const char *applicationRootPath()
{
    Roots &state = chosenRoots();
    return state.chosen ? state.root.buffer : "./";
}

const char *applicationCachePath()
{
    Roots &state = chosenRoots();
    return state.chosen ? state.written.cache.buffer : "./cache/";
}

const char *applicationStoragePath()
{
    Roots &state = chosenRoots();
    return state.chosen ? state.written.storage.buffer : "./cache/";
}

void setApplicationRootPath(const char *path)
{
    Roots &state = roots();
    // With chosen cleared, an empty path makes the next getter derive everything again.
    state.chosen = false;
    state.root.setLength(0);
    if (path && *path)
    {
        state.root.set(path);
        // The path is not empty here, so length - 1 is a valid index.
        if (state.root.buffer[state.root.length - 1] != '/')
        {
            state.root.append("/");
        }
        state.written.useRoot(state.root.buffer);
        state.chosen = true;
    }
}
