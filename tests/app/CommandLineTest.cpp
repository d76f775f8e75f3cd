// The programs' command lines, answered or refused before any window: run without a display,
// so an answer that needed one would abort instead.
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace
{
// One program run and what it must answer. A row sets either stdoutHas or stderrHas, and a null
// field skips that check.
struct Case
{
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char *name;
    const char *program;
    QStringList arguments;
    int exitCode;
    const char *stdoutHas; // null: nothing asked of it
    const char *stderrHas;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Case. Without it a failure would print the struct's raw bytes.
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.program << " " << c.arguments.join(' ').toStdString();
}

class CommandLine : public ::testing::TestWithParam<Case>
{
};

TEST_P(CommandLine, AnswersOrRefusesWithoutADisplay)
{
    const Case &c = GetParam();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // All three go: with only the display variables removed, an inherited QT_QPA_PLATFORM such as
    // offscreen would still let a program create its window system connection and hide the
    // mistake.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QString::fromUtf8(c.program), c.arguments);
    // Also false when the program could not be started; the checks below need a finished process,
    // so the test stops here.
    ASSERT_TRUE(process.waitForFinished(20000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // An exit code means something only after a normal exit, so a crash or abort is reported
    // separately.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(process.exitCode(), c.exitCode) << err.toStdString();
    if (c.stdoutHas)
    {
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.stdoutHas))) << out.toStdString();
    }
    if (c.stderrHas)
    {
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.stderrHas))) << err.toStdString();
    }
}

const char *const game = KORVELIN_EXECUTABLE;
const char *const practice = KORVELIN_PRACTICE_EXECUTABLE;
// Stops after the major number, so 1.0 and 1.7 both match.
const char *const version = "korvelin_practice 1.";

// 4294967296 is 2^32, one more than an unsigned 32-bit number can hold.
INSTANTIATE_TEST_SUITE_P(
    Programs, CommandLine,
    ::testing::Values(
        Case{"GameHelp", game, {"--help"}, 0, "usage: korvelin", nullptr},
        Case{"GameVersion", game, {"--version"}, 0, "korvelin 1.", nullptr},
        Case{"GameUnknownOption", game, {"--fullscreen"}, 2, nullptr, "unknown option '--fullscreen'"},
        Case{"GameStrayArgument", game, {"extra"}, 2, nullptr, "unknown option 'extra'"},
        Case{"PracticeHelp", practice, {"--help"}, 0, "usage: korvelin_practice", nullptr},
        Case{"PracticeVersion", practice, {"--version"}, 0, version, nullptr},
        Case{"SeedNotANumber", practice, {"--seed", "banana"}, 2, nullptr, "--seed needs a whole number"},
        Case{"SeedNegative", practice, {"--seed", "-1"}, 2, nullptr, "--seed needs a whole number"},
        Case{"SeedTooLarge", practice, {"--seed", "4294967296"}, 2, nullptr, "--seed needs a whole number"},
        Case{"SeedTrailingText", practice, {"--seed", "12x"}, 2, nullptr, "--seed needs a whole number"},
        Case{"AtNotANumber", practice, {"--at", "soon"}, 2, nullptr, "--at needs a number of seconds"},
        Case{"QuitAfterNegative", practice, {"--quit-after", "-3"}, 2, nullptr, "--quit-after needs a number"},
        Case{"SizeWithoutHeight", practice, {"--size", "1280x"}, 2, nullptr, "--size needs a size"},
        Case{"SizeZeroWidth", practice, {"--size", "0x720"}, 2, nullptr, "--size needs a size"},
        Case{"SeedWithoutValue", practice, {"--seed"}, 2, nullptr, "--seed needs a value"},
        Case{"PracticeUnknownOption", practice, {"--fly"}, 2, nullptr, "unknown option '--fly'"}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });
} // namespace
