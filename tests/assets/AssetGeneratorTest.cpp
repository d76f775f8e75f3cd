// The generator is deterministic: run again into a fresh folder, it writes byte for byte what
// the build wrote into the run directory (two build directories then hold the same content).
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A file that cannot be opened yields a marker text instead of empty bytes, so a missing file does
// not compare equal to an empty one.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void expectSameFiles(const QString &fresh, const QString &built)
{
    int compared = 0;
    QDirIterator it(fresh, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        const QString path = it.next();
        const QString relative = QDir(fresh).relativeFilePath(path);
        EXPECT_TRUE(contents(path) == contents(built + "/" + relative)) << relative.toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 0) << fresh.toStdString();
}

TEST(AssetGenerator, WritesTheSameFilesOnEveryRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    tool.setProcessEnvironment(env);
    tool.start(KORVELIN_ASSET_TOOL,
               {"--resources", dir.filePath("Resources"), "--served", dir.filePath("served"), "--font",
                KORVELIN_ASSET_FONT, "--font-licence", KORVELIN_ASSET_FONT_LICENCE, "--flags", KORVELIN_ASSET_FLAGS});
    ASSERT_TRUE(tool.waitForFinished(240000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    expectSameFiles(dir.filePath("Resources"), QString(KORVELIN_RUN_DIR) + "/Resources");
    expectSameFiles(dir.filePath("served"), KORVELIN_SERVED_MODEL_DIR);
}

} // namespace
