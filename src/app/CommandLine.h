#pragma once

// What the command line asked of the game before any window exists. --help and --version are
// answered here, without a display; anything else the game does not know is refused.
struct CommandLine
{
    enum Outcome
    {
        Play,   // start the game
        Answer, // printed what was asked (help, version): exit 0
        Refuse, // printed why: exit 2
    };

    // Reads argv; prints the help or version to standard output and a refusal to standard error.
    static Outcome read(int argc, char **argv);
};
