/*
 * Tests the file layer on a real temporary directory by pointing the application root at it, so
 * that cached files land in its cache folder and packaged ones are found under Resources. Files
 * are also written and inspected directly through Qt, which checks the mapping from names to paths
 * independently of the manager. The root, the queue of existence checks and the cache budget are
 * shared by the whole process, so the tests put them back when they end. Later tests cover the
 * per-frame limit on checks, the eviction of old files and the survival of files when a writer is
 * killed.
 */
#include "engine/CCFileManager.h"
#include "engine/CCApplicationRoot.h"
#include "engine/CCCacheBudget.h"
#include "engine/CCDeviceFile.h"
#include "engine/CCIOCallback.h"
#include "engine/CCText.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <ctime>
#include <string>
#include <utime.h>
#include <vector>

namespace
{

// The root is the program directory with a slash at its end, unless a directory in the path
// contains "-build-desktop"; then everything below that directory is dropped. So
// "/a/x-build-desktop-Qt_5/debug/more" loses "debug/more", while a plain "build" directory changes
// nothing and "/" does not get a second slash.
TEST(CCApplicationRoot, CutsAfterTheDevelopmentBuildDirectory)
{
    struct Case
    {
        const char *programDirectory;
        const char *root;
    };
    const Case cases[] = {
        {"C:/Games/Arena", "C:/Games/Arena/"},
        {"C:/src/game-build-desktop/release", "C:/src/game-build-desktop/"},
        {"/home/me/korvelin/build/run", "/home/me/korvelin/build/run/"},
        {"/a/x-build-desktop-Qt_5/debug/more", "/a/x-build-desktop-Qt_5/"},
        {"/", "/"},
    };
    for (const Case &c : cases)
    {
        CCText root;
        applicationRootFromDirectory(root, c.programDirectory);
        EXPECT_STREQ(root.buffer, c.root) << c.programDirectory;
    }
}

TEST(CCApplicationRoot, FollowsTheProgramDirectoryUnlessOverridden)
{
    // QCoreApplication keeps references to argc and argv, so they have to live as long as the
    // application object and cannot be ordinary locals.
    static int argc = 1;
    static char name[] = "engine_file_manager_test";
    static char *argv[] = {name, nullptr};
    // A process may have one application object, and applicationDirPath needs it, so an existing
    // one is reused and a new one is kept for later tests.
    if (!QCoreApplication::instance())
    {
        new QCoreApplication(argc, argv);
    }
    const std::string directory = QCoreApplication::applicationDirPath().toStdString();
    // When the tests themselves are built below such a directory, the root is cut short and does
    // not equal the program directory.
    if (directory.find("-build-desktop") == std::string::npos)
    {
        EXPECT_EQ(std::string(applicationRootPath()), directory + "/");
    }
    setApplicationRootPath("/tmp/elsewhere");
    EXPECT_STREQ(applicationRootPath(), "/tmp/elsewhere/");
    // Null removes the override. The value then depends on where the tests were built, so only its
    // final slash is checked.
    setApplicationRootPath(nullptr);
    EXPECT_EQ(std::string(applicationRootPath()).back(), '/');
}

class CCFileManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // Saving does not create the cache folder: another test here removes it and expects the
        // save to fail. It has to exist beforehand.
        ASSERT_TRUE(QDir(root.path()).mkpath("cache"));
        ASSERT_TRUE(QDir(root.path()).mkpath("Resources/common"));
        setApplicationRootPath(root.path().toUtf8().constData());
    }
    void TearDown() override
    {
        // Cleared before processing, so that checks left over from a test are dropped instead of
        // being run during the reset.
        CCFileManager::clearIOQueue();
        CCFileManager::processIOQueue(); // resets this frame's budget for the next test
        // The temporary directory is removed together with the fixture, after which the override
        // would name a folder that is gone.
        setApplicationRootPath(nullptr);
    }
    // Bypasses the manager, so a file can be placed anywhere below the root without its name being
    // changed. A failed ASSERT in here leaves this helper only, not the calling test.
    void writeFile(const QString &relative, const QByteArray &bytes)
    {
        QFile file(root.path() + "/" + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Takes the length explicitly, because file contents may contain zero bytes.
    static std::string text(const CCText &data, int length) { return std::string(data.buffer, length); }

    QTemporaryDir root;
};

TEST_F(CCFileManagerTest, CachedNamesAreFlatAndPackagedPathsAreNot)
{
    // The zero bytes and the newline would expose a read or write that treats the content as a C
    // string or translates line ends.
    const char bytes[] = {'a', 0, 'b', '\n', 0, 'c'};
    ASSERT_TRUE(CCFileManager::saveCachedFile("a/b/c.txt", bytes, sizeof(bytes)));
    EXPECT_TRUE(QFile::exists(root.path() + "/cache/c.txt"));

    CCText data;
    struct stat info;
    ASSERT_EQ(CCFileManager::readCachedFile("c.txt", data, &info), 6);
    EXPECT_EQ(std::string(data.buffer, 6), std::string(bytes, 6));
    // The buffer holds one more byte than the returned length, a terminator, so text files can be
    // used directly as strings.
    EXPECT_EQ(data.buffer[6], 0);
    EXPECT_LE(std::abs(std::difftime(std::time(nullptr), info.st_mtime)), 5.0);
    // Only the part after the last slash names a cached file, so any folder in front of it leads
    // to the same file.
    ASSERT_EQ(CCFileManager::readCachedFile("cache/photos/c.txt", data), 6);

    writeFile("Resources/common/c.txt", "packaged");
    // The packaged file has the same last name but 8 bytes instead of 6, so the length alone tells
    // which of the two was read.
    ASSERT_EQ(CCFileManager::readPackagedFile("Resources/common/c.txt", data), 8);
    EXPECT_EQ(text(data, 8), "packaged");
    ASSERT_EQ(CCFileManager::readCachedFile("Resources/common/c.txt", data), 6); // the cached one

    // The cache also holds a c.txt at this moment, so for a full packaged path the package takes
    // precedence.
    EXPECT_EQ(CCFileManager::getResourceType("Resources/common/c.txt"), ResourcePackage);
    EXPECT_EQ(CCFileManager::getResourceType("c.txt"), ResourceCache);
    EXPECT_EQ(CCFileManager::getResourceType("nothing.txt"), ResourceNone);

    CCText path;
    CCFileManager::getFilePath(path, "x/y/z.png", ResourceCache);
    EXPECT_EQ(std::string(path.buffer), root.path().toStdString() + "/cache/z.png");
    CCFileManager::getFilePath(path, "Resources/x/z.png", ResourcePackage);
    EXPECT_EQ(std::string(path.buffer), root.path().toStdString() + "/Resources/x/z.png");

    EXPECT_TRUE(CCFileManager::deleteCachedFile("photos/c.txt"));
    // The file was already removed through its other name, and deleting a file that does not exist
    // reports false.
    EXPECT_FALSE(CCFileManager::deleteCachedFile("c.txt"));
    EXPECT_FALSE(CCFileManager::doesFileExist("c.txt", ResourceCache));
}

// A cached name ending in "..", "." or "/" must not reach the cache folder's parent or the
// folder itself: it stays a plain file inside the cache.
TEST_F(CCFileManagerTest, CachedNamesNeverLeaveTheCache)
{
    const std::string cache = root.path().toStdString() + "/cache/";
    // A last part that is empty, "." or ".." gets an underscore in front, while "..b" is an
    // ordinary file name and stays as it is.
    const struct
    {
        const char *name;
        const char *file;
    } cases[] = {
        {"x/..", "_.."}, {"..", "_.."}, {"x/.", "_."}, {"x/", "_"}, {"", "_"}, {"a/..b", "..b"},
    };
    for (const auto &c : cases)
    {
        CCText path;
        CCFileManager::getFilePath(path, c.name, ResourceCache);
        EXPECT_EQ(std::string(path.buffer), cache + c.file) << c.name;
    }
    // Taken literally, this name would resolve to the parent of the cache folder, which does
    // exist. The negative answer shows that the changed name was looked up.
    EXPECT_FALSE(CCFileManager::doesFileExist("x/..", ResourceCache));
    ASSERT_TRUE(CCFileManager::saveCachedFile("x/..", "kept", 4));
    EXPECT_TRUE(QFile::exists(root.path() + "/cache/_.."));
    EXPECT_TRUE(CCFileManager::deleteCachedFile("x/.."));
    EXPECT_TRUE(QDir(root.path() + "/cache").exists());
}

TEST_F(CCFileManagerTest, EmptyMissingAndUnwritableFiles)
{
    writeFile("cache/empty.bin", "");
    // The old text tells two outcomes apart: an empty file returns 0 and replaces it with an empty
    // string, while a file that cannot be read returns -1 and leaves it alone.
    CCText data("untouched");
    ASSERT_EQ(CCFileManager::readCachedFile("empty.bin", data), 0);
    ASSERT_NE(data.buffer, nullptr);
    EXPECT_EQ(data.buffer[0], 0);
    EXPECT_EQ(data.length, 0);

    data.set("untouched");
    EXPECT_EQ(CCFileManager::readCachedFile("missing.bin", data), -1);
    EXPECT_EQ(CCFileManager::readFile((root.path() + "/nope").toUtf8().constData(), data), -1);
    EXPECT_STREQ(data.buffer, "untouched");

    ASSERT_TRUE(QDir(root.path() + "/cache").removeRecursively());
    EXPECT_FALSE(CCFileManager::saveCachedFile("x.txt", "x", 1));
    EXPECT_FALSE(CCFileManager::doesFileExist("x.txt", ResourceCache));
}

TEST_F(CCFileManagerTest, DeviceFileKeepsItsOwnPosition)
{
    writeFile("Resources/common/ten.bin", "0123456789");
    CCText path;
    CCFileManager::getFilePath(path, "Resources/common/ten.bin", ResourcePackage);
    CCDeviceFile file;
    ASSERT_TRUE(file.open(path.buffer));
    EXPECT_EQ(file.getSize(), 10);
    char bytes[8] = {};
    EXPECT_EQ(file.read(bytes, 3), 3);
    EXPECT_EQ(std::string(bytes, 3), "012");
    file.skip(4);
    EXPECT_EQ(file.position, 7);
    // Reading 3 bytes and skipping 4 put the position at 7 of 10, so a request for 8 gets the
    // remaining 3. A short read is not an error.
    EXPECT_EQ(file.read(bytes, 8), 3);
    EXPECT_EQ(std::string(bytes, 3), "789");
    EXPECT_TRUE(file.atEnd());
    // Reading at the end returns 0 and prints a warning. The output is captured so that its exact
    // text can be compared.
    testing::internal::CaptureStdout();
    EXPECT_EQ(file.read(bytes, 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "File::Read(...) : WARNING! Error reading. Code 0\n");
    file.seek(1);
    EXPECT_FALSE(file.atEnd());
    EXPECT_EQ(file.read(bytes, 1), 1);
    EXPECT_EQ(bytes[0], '1');
    file.close();
    EXPECT_EQ(file.getSize(), 0);
    EXPECT_EQ(file.position, 0);
    EXPECT_FALSE(file.open((root.path() + "/missing").toUtf8().constData()));
}

// Kept outside the callbacks, because the manager deletes them and the results have to be readable
// afterwards.
struct CheckLog
{
    std::vector<std::string> answers;
    int destroyed = 0;
};

class RecordingCheck : public CCIOCallback
{
public:
    // Priority 0 puts a check in the queue; the tests use 1 and 2 for urgent ones, which are
    // answered during the call if the frame has budget left.
    RecordingCheck(CheckLog *log, int priority, bool active = true) : CCIOCallback(priority), log(log), active(active)
    {
    }
    ~RecordingCheck() override { log->destroyed++; }
    // False stands for a requester that no longer exists.
    bool isCallbackActive() override { return active; }
    // Relies on the manager having filled in the path and the result before it calls run.
    void run() override { log->answers.push_back(std::string(filePath.buffer) + (exists ? "=yes" : "=no")); }

private:
    CheckLog *log;
    bool active;
};

TEST_F(CCFileManagerTest, ExistenceChecksRunAtMostThreePerFrame)
{
    CCFileManager::processIOQueue(); // a fresh frame
    ASSERT_TRUE(CCFileManager::saveCachedFile("there.txt", "1", 1));
    CheckLog log;
    const char *names[] = {"there.txt", "a", "b", "c", "cache/fbapi/there.txt"};
    for (const char *name : names)
    {
        CCFileManager::DoesCachedFileExistAsync(name, new RecordingCheck(&log, 0));
    }
    EXPECT_TRUE(log.answers.empty());
    // All five wait although the budget is unused, because checks of priority 0 are not answered
    // during the call.
    EXPECT_EQ(CCFileManager::pendingIOChecks(), 5);

    CCFileManager::processIOQueue();
    EXPECT_EQ(log.answers, (std::vector<std::string>{"there.txt=yes", "a=no", "b=no"}));
    // The frame's budget is spent: an urgent check waits in the queue too.
    CCFileManager::DoesCachedFileExistAsync("urgent.txt", new RecordingCheck(&log, 1));
    EXPECT_EQ(log.answers.size(), 3u);

    CCFileManager::processIOQueue();
    // The urgent check was queued behind the others and is answered in its turn. The path is
    // reported as it was passed in, although the lookup uses only its last part.
    EXPECT_EQ(log.answers, (std::vector<std::string>{"there.txt=yes", "a=no", "b=no", "c=no",
                                                     "cache/fbapi/there.txt=yes", "urgent.txt=no"}));
    EXPECT_EQ(log.destroyed, 6);

    // With room left, an urgent check answers at once; a gone requester is skipped, costs no
    // budget and is still deleted.
    CCFileManager::processIOQueue();
    CCFileManager::DoesCachedFileExistAsync("now.txt", new RecordingCheck(&log, 2));
    EXPECT_EQ(log.answers.back(), "now.txt=no");
    for (int i = 0; i < 4; ++i)
    {
        CCFileManager::DoesCachedFileExistAsync("gone", new RecordingCheck(&log, 0, false));
    }
    CCFileManager::DoesCachedFileExistAsync("last", new RecordingCheck(&log, 0));
    // Five checks are waiting, more than the three allowed per frame. The last is still answered
    // in this one call, which works only if the four inactive ones are not counted.
    CCFileManager::processIOQueue();
    EXPECT_EQ(log.answers.back(), "last=no");
    EXPECT_EQ(CCFileManager::pendingIOChecks(), 0);
    // Six from before, one answered at once, four skipped and the last one make 12.
    EXPECT_EQ(log.destroyed, 12);
}

// Saves keep the cache within its budget, the oldest files going first; the file just saved
// and tiny markers stay.
TEST_F(CCFileManagerTest, SavesKeepTheCacheWithinItsBudget)
{
    // The destructor also runs when an ASSERT leaves the test early, so the small budget does not
    // carry over to later tests.
    struct BudgetGuard
    {
        ~BudgetGuard() { CCCacheBudget::setBudget(0); }
    } guard;
    CCCacheBudget::setBudget(10000);
    // Moves a file's modification time into the past. Files saved within the same second would
    // otherwise have no clear order of age.
    const auto age = [&](const char *name, int secondsAgo) {
        const time_t then = std::time(nullptr) - secondsAgo;
        utimbuf times{then, then};
        ASSERT_EQ(utime((root.path() + "/cache/" + name).toUtf8().constData(), &times), 0);
    };
    ASSERT_TRUE(CCFileManager::saveCachedFile("windowed", ":)", 3));
    // Makes the 3-byte marker by far the oldest file, the first to go if size were not considered.
    age("windowed", 5000);
    const std::string kilobyte(1000, 'k');
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i)
    {
        names.push_back("file" + std::to_string(i));
        ASSERT_TRUE(CCFileManager::saveCachedFile(names.back().c_str(), kilobyte.data(), 1000));
        // Applied after each save, so a file is brand new while its own save trims the cache. The
        // ages then fall from 1000 s for file0 to 971 s for file29.
        age(names.back().c_str(), 1000 - i);
    }
    long long total = 0;
    int kept = 0;
    for (int i = 0; i < 30; ++i)
    {
        const bool exists = CCFileManager::doesFileExist(names[size_t(i)].c_str(), ResourceCache);
        kept += exists ? 1 : 0;
        total += exists ? 1000 : 0;
        // Only ever the oldest go: once one is kept, every newer one is.
        if (i > 0 && CCFileManager::doesFileExist(names[size_t(i - 1)].c_str(), ResourceCache))
        {
            EXPECT_TRUE(exists) << names[size_t(i)];
        }
    }
    // The extra 3 bytes are the marker. Nine files give 9003 bytes and ten would give 10003, so
    // together with the lower bound below exactly nine must remain.
    EXPECT_LE(total + 3, 10000);
    EXPECT_GE(kept, 9);
    EXPECT_TRUE(CCFileManager::doesFileExist("file29", ResourceCache));
    EXPECT_TRUE(CCFileManager::doesFileExist("windowed", ResourceCache));

    // A file over the whole budget stays (its own limit is its downloader's), everything else
    // that is older goes.
    const std::string big(20000, 'b');
    ASSERT_TRUE(CCFileManager::saveCachedFile("big", big.data(), 20000));
    EXPECT_TRUE(CCFileManager::doesFileExist("big", ResourceCache));
    EXPECT_FALSE(CCFileManager::doesFileExist("file29", ResourceCache));
    EXPECT_TRUE(CCFileManager::doesFileExist("windowed", ResourceCache));
}

// A crash or power loss while the cache is written must never leave a half-written file that a
// later run serves as good: kill a writer process at many moments of its writes and check that
// the file is always one whole earlier version.
TEST_F(CCFileManagerTest, AWriterKilledMidWriteLeavesAWholeFile)
{
    // Large enough that a write takes a noticeable time, which gives the kill a chance to land in
    // the middle of one.
    const int size = 32 * 1024 * 1024;
    const QString path = root.path() + "/cache/big.bin";
    for (int round = 0; round < 20; ++round)
    {
        QProcess writer;
        writer.start(KORVELIN_CACHE_WRITER, {root.path(), QString::number(size)});
        ASSERT_TRUE(writer.waitForStarted(10000));
        const QDateTime deadline = QDateTime::currentDateTime().addSecs(20);
        // Waits for the first complete version, as before that there is nothing to compare. In
        // later rounds the file from the round before is already there, so the loop ends at once.
        while (!QFile::exists(path) && QDateTime::currentDateTime() < deadline)
        {
            QThread::msleep(1);
        }
        ASSERT_TRUE(QFile::exists(path));
        // Multiplying by 7 modulo 40 gives 0, 7, 14 and so on up to 35, then 2, 9 and onwards: a
        // different delay for each of the 20 rounds.
        QThread::msleep(static_cast<unsigned long>(round * 7 % 40));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(10000));

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_EQ(bytes.size(), size) << "round " << round;
        // Each version is expected to repeat a single byte value, so any byte that differs from
        // the first lowers the count below the size.
        EXPECT_EQ(bytes.count(bytes.at(0)), size) << "round " << round << ": a mix of two writes";
    }
}

} // namespace
