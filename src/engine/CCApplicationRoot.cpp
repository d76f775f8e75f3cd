/*
 * Works out the resource root on first use and keeps it in a static text that
 * setApplicationRootPath can replace or empty.
 */
#include "engine/CCApplicationRoot.h"

#include "engine/CCText.h"

#include <QCoreApplication>

namespace
{
CCText &rootPath()
{
    static CCText root;
    return root;
}
} // namespace

void applicationRootFromDirectory(CCText &root, const char *programDirectory)
{
    root.set("");
    CCText directory(programDirectory);
    CCList pieces = directory.split("/");
    for (int i = 0; i < pieces.count; ++i)
    {
        const char *piece = pieces.get<char>(i);
        // Only the last piece can be empty in a normalised path ("C:/a/" -> "", after "a").
        if (i > 0 && !*piece)
        {
            continue;
        }
        // An absolute path starts with an empty piece, which must still add its slash:
        // "/opt/x-build-desktop/bin" gives "/opt/x-build-desktop/".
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
    CCText &root = rootPath();
    if (root.length == 0)
    {
        if (!QCoreApplication::instance())
        {
            // Not stored in root, so a call made once the application exists still derives the
            // real directory.
            return "./";
        }
        const QByteArray directory = QCoreApplication::applicationDirPath().toUtf8();
        applicationRootFromDirectory(root, directory.constData());
    }
    return root.buffer;
}

void setApplicationRootPath(const char *path)
{
    CCText &root = rootPath();
    // An empty root means not yet computed, so null or "" takes effect at the next
    // applicationRootPath() call.
    root.setLength(0);
    if (path && *path)
    {
        root.set(path);
        if (root.buffer[root.length - 1] != '/')
        {
            root.append("/");
        }
    }
}
