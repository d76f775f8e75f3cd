// Where the program writes: its own cache/ when it runs from a folder it can write, the user's
// folders when installed or when it cannot.
#include "engine/CCUserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// How a case lays out its scratch folder, then what it expects ("" for a path: not asked).
struct Case
{
    const char *name;
    bool ownCache;        // root/cache is a folder
    bool ownCacheIsAFile; // root/cache is a file, which no one can write into
    bool installed;
    const char *cacheHome; // relative to the scratch folder; "" unset, "!file" a plain file
    const char *dataHome;
    const char *home;
    const char *cacheIs; // relative to the scratch folder
    const char *storageIs;
    bool writable;
};

class UserFolders : public ::testing::TestWithParam<Case>
{
protected:
    QTemporaryDir scratch;

    std::string place(const char *value)
    {
        if (!*value)
        {
            return "";
        }
        if (std::string(value) == "!file")
        {
            QFile file(scratch.filePath("plain"));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            return scratch.filePath("plain").toStdString();
        }
        if (value[0] != '/')
        {
            return value; // relative on purpose
        }
        return (scratch.path() + QString::fromUtf8(value)).toStdString();
    }
};

TEST_P(UserFolders, ChoosesTheFolderItCanWrite)
{
    const Case &c = GetParam();
    const QString root = scratch.filePath("game") + "/";
    ASSERT_TRUE(QDir().mkpath(root + "Resources"));
    if (c.ownCache)
    {
        ASSERT_TRUE(QDir().mkpath(root + "cache"));
    }
    if (c.ownCacheIsAFile)
    {
        QFile file(root + "cache");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const std::string cacheHome = place(c.cacheHome), dataHome = place(c.dataHome), home = place(c.home);

    CCUserFolders folders;
    ::testing::internal::CaptureStdout();
    folders.choose(root.toUtf8().constData(), c.installed, {cacheHome.c_str(), dataHome.c_str(), home.c_str()});
    const std::string printed = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(folders.writable, c.writable);
    EXPECT_EQ(printed.find("Nothing can be written") != std::string::npos, !c.writable) << printed;
    if (*c.cacheIs)
    {
        EXPECT_EQ(std::string(folders.cache.buffer), (scratch.path() + c.cacheIs).toStdString());
    }
    if (*c.storageIs)
    {
        EXPECT_EQ(std::string(folders.storage.buffer), (scratch.path() + c.storageIs).toStdString());
    }
    if (c.writable)
    {
        // Both really take a file.
        for (const char *folder : {folders.cache.buffer, folders.storage.buffer})
        {
            QFile probe(QString::fromUtf8(folder) + "probe");
            EXPECT_TRUE(probe.open(QIODevice::WriteOnly)) << folder;
        }
    }
    // The install's data folder is never written, and a build's never gains a cache/ it lacked.
    EXPECT_EQ(QFileInfo(root + "cache").isDir(), c.ownCache);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserFolders,
    ::testing::Values(
        Case{"BuildTree", true, false, false, "/xc", "/xd", "/home", "/game/cache/", "/game/cache/", true},
        Case{"Installed", true, false, true, "/xc", "/xd", "/home", "/xc/korvelin/", "/xd/korvelin/", true},
        Case{"NoOwnCache", false, false, false, "/xc", "/xd", "/home", "/xc/korvelin/", "/xd/korvelin/", true},
        Case{"OwnCacheNotAFolder", false, true, false, "/xc", "/xd", "/home", "/xc/korvelin/", "/xd/korvelin/", true},
        Case{"DefaultsUnderHome", false, false, true, "", "", "/home", "/home/.cache/korvelin/",
             "/home/.local/share/korvelin/", true},
        Case{"RelativeValuesIgnored", false, false, true, "rel/c", "rel/d", "/home", "/home/.cache/korvelin/",
             "/home/.local/share/korvelin/", true},
        Case{"NowhereToWrite", false, false, true, "", "", "", "", "", false},
        Case{"HomeIsAFile", false, false, true, "", "", "!file", "", "", false},
        Case{"OnlyDataWritable", false, false, true, "!file", "/xd", "", "", "/xd/korvelin/", false}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });
} // namespace
