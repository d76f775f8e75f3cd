/*
 * Turns resource names into paths under the application root or in the flat cache folder, and
 * reads, saves, deletes and looks up files there. Asynchronous existence checks share one queue
 * and one counter. A check with priority runs at once while the counter has room; the others wait
 * for processIOQueue, which resets the counter and has to be called each frame, or waiting checks
 * are never answered.
 */
#include "engine/CCFileManager.h"

#include "engine/CCApplicationRoot.h"
#include "engine/CCCacheBudget.h"
#include "engine/CCDeviceFile.h"
#include "engine/CCIOCallback.h"
#include "engine/CCText.h"
#include "engine/CCTypedList.h"
#include "engine/IOPriorityCallback.h"

#include <QFile>
#include <QSaveFile>

#include <memory>
#include <unistd.h>

namespace
{
// Shared by immediate and queued checks: if processIOQueue has just run 2, one check with priority
// can still run at once before the next call.
constexpr int maxIOChecksPerFrame = 3;

// Checks waiting for a frame with room. Owns its IOPriorityCallbacks.
struct IOQueue
{
    CCTypedList<IOPriorityCallback> checks;
    int checksThisFrame = 0;
    ~IOQueue() { checks.deleteObjects(); }
};

IOQueue &ioQueue()
{
    // Built on first use; its destructor deletes checks still waiting at exit.
    static IOQueue queue;
    return queue;
}

class FileExistsCallback : public IOPriorityCallback
{
public:
    explicit FileExistsCallback(CCIOCallback *callback) : callback(callback) { priority = callback->priority; }

    void run() override
    {
        // Returns before counting, so abandoned checks use no room: 5 abandoned and 3 live ones
        // all leave the queue in one processIOQueue call.
        if (!callback->isCallbackActive())
        {
            return;
        }
        // Counted before the answer runs, so a check started from inside run() already sees this
        // slot as taken.
        ioQueue().checksThisFrame++;
        callback->exists = CCFileManager::doesFileExist(callback->filePath.buffer, ResourceCache);
        callback->run();
    }

private:
    std::unique_ptr<CCIOCallback> callback;
};

QString toQString(const CCText &path)
{
    return QString::fromUtf8(path.buffer, path.length);
}
} // namespace

void CCFileManager::getFilePath(CCText &out, const char *name, CCResourceType type)
{
    // Every type but ResourcePackage resolves into the cache, ResourceNone included.
    if (type == ResourcePackage)
    {
        out.set(applicationRootPath());
        out.append(name);
    }
    else
    {
        CCText file(name);
        file.lastPathComponent();
        out.set(applicationCachePath());
        // "", "." and ".." would name the cache folder itself or its parent ("x/.." is the
        // application root): such names stay plain files inside the cache.
        if (file.isEmpty() || file == "." || file == "..")
        {
            out.append("_");
        }
        out.append(file.buffer);
    }
}

bool CCFileManager::doesFileExist(const char *name, CCResourceType type)
{
    if (!name)
    {
        return false;
    }
    CCText path;
    getFilePath(path, name, type);
    // F_OK tests existence only, so a folder or an unreadable file also counts.
    return access(path.buffer, F_OK) == 0;
}

CCResourceType CCFileManager::getResourceType(const char *name)
{
    if (doesFileExist(name, ResourcePackage))
    {
        return ResourcePackage;
    }
    if (doesFileExist(name, ResourceCache))
    {
        return ResourceCache;
    }
    return ResourceNone;
}

int CCFileManager::readFile(const char *path, CCText &data)
{
    CCDeviceFile file;
    if (!path || !file.open(path))
    {
        return -1;
    }
    const int size = file.getSize();
    // An empty file gives empty data and 0, which callers can tell from the -1 of a failed open.
    if (size == 0)
    {
        data.set("");
    }
    else
    {
        data.setLength(size);
        // A short read only warns (in CCDeviceFile); the rest of the buffer stays zeroed.
        file.read(data.buffer, size);
    }
    file.close();
    return size;
}

int CCFileManager::readCachedFile(const char *name, CCText &data, struct stat *fileInfo)
{
    if (!name)
    {
        return -1;
    }
    CCText path;
    getFilePath(path, name, ResourceCache);
    // Checked before the read, so a missing file leaves data untouched.
    if (fileInfo && stat(path.buffer, fileInfo) != 0)
    {
        return -1;
    }
    return readFile(path.buffer, data);
}

int CCFileManager::readPackagedFile(const char *name, CCText &data, struct stat *fileInfo)
{
    if (!name)
    {
        return -1;
    }
    CCText path;
    getFilePath(path, name, ResourcePackage);
    if (fileInfo && stat(path.buffer, fileInfo) != 0)
    {
        return -1;
    }
    return readFile(path.buffer, data);
}

bool CCFileManager::saveCachedFile(const char *name, const char *data, int length)
{
    // Null data is accepted with length 0 and saves an empty file.
    if (!name || length < 0 || (length > 0 && !data))
    {
        return false;
    }
    CCText path;
    getFilePath(path, name, ResourceCache);
    // Written to a temporary name and renamed over the old file on commit, so a crash or a
    // power loss mid-write never leaves a half-written file that a later run serves as good.
    QSaveFile file(toQString(path));
    if (!file.open(QIODevice::WriteOnly))
    {
        return false;
    }
    const qint64 written = length > 0 ? file.write(data, length) : 0;
    // A short write (full disk) must not look like a saved file: the old copy stays.
    if (written != length)
    {
        file.cancelWriting();
    }
    // After cancelWriting, commit drops the temporary file and returns false, so a short write
    // also ends here.
    if (!file.commit())
    {
        return false;
    }
    CCCacheBudget::fileSaved(name, length);
    return true;
}

bool CCFileManager::deleteCachedFile(const char *name)
{
    if (!name)
    {
        return false;
    }
    CCText path;
    getFilePath(path, name, ResourceCache);
    return QFile::remove(toQString(path));
}

void CCFileManager::DoesCachedFileExistAsync(const char *name, CCIOCallback *callback)
{
    if (!callback)
    {
        return;
    }
    callback->filePath.set(name);
    // From here the check owns callback, and deleting the check deletes both.
    IOPriorityCallback *check = new FileExistsCallback(callback);
    IOQueue &queue = ioQueue();
    // Priority matters only here: a queued check is later taken from the front of the list
    // whatever its priority.
    if (check->priority > 0 && queue.checksThisFrame < maxIOChecksPerFrame)
    {
        check->run();
        delete check;
    }
    else
    {
        queue.checks.add(check);
    }
}

void CCFileManager::processIOQueue()
{
    IOQueue &queue = ioQueue();
    queue.checksThisFrame = 0;
    while (queue.checks.count() > 0 && queue.checksThisFrame < maxIOChecksPerFrame)
    {
        IOPriorityCallback *check = queue.checks.first();
        // Removed before it runs, so an answer that calls clearIOQueue cannot delete the running
        // check a second time.
        queue.checks.removeIndex(0);
        check->run();
        delete check;
    }
}

int CCFileManager::pendingIOChecks()
{
    return ioQueue().checks.count();
}

void CCFileManager::clearIOQueue()
{
    // The waiting callbacks are deleted without an answer; the frame's counter keeps its value.
    ioQueue().checks.deleteObjects();
}
