/*
 * Turns the program's arguments into one of three outcomes and prints whatever text goes with it.
 * It touches neither window nor engine, so main can call it first and either exit with a code or
 * go on to start the game.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <cstring>

namespace
{
void printHelp()
{
    std::printf("usage: korvelin [--help] [--version]\n"
                "\n"
                "Korvelin, a real-time 3D arena game: practise against the computer or join a\n"
                "\"1vs1\" duel or a \"BattleRoyale\" match on a game server.\n"
                "\n"
                "  --help       show this text and exit\n"
                "  --version    show the version and exit\n"
                "\n"
                "Escape quits, Alt+Return toggles full screen, Backspace steps back.\n"
                "Servers are chosen with environment variables (KORVELIN_LOBBY_HOST and others,\n"
                "see korvelin(6)). Downloads, the window mode and settings are kept in\n"
                "$XDG_CACHE_HOME/korvelin, the player's identity in $XDG_DATA_HOME/korvelin.\n");
}
} // namespace

CommandLine::Outcome CommandLine::read(int argc, char **argv)
{
    // Starts at 1 because argv[0] is the program's name. Every branch returns, so the first
    // argument settles the outcome: "--version --help" prints just the version, and Play is
    // reached when there are no arguments.
    for (int i = 1; i < argc; ++i)
    {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
        {
            printHelp();
            return Answer;
        }
        if (std::strcmp(arg, "--version") == 0)
        {
            std::printf("korvelin %s (%s)\n", KORVELIN_VERSION, KORVELIN_CLIENT_ID);
            return Answer;
        }
        std::fprintf(stderr, "korvelin: unknown option '%s' (see korvelin --help)\n", arg);
        return Refuse;
    }
    return Play;
}
