#include "multiplayer/FlowTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

void FlowTrace::record(int state, const char *status)
{
    static const char *const path = std::getenv("KORVELIN_FLOW_TRACE");
    if (!path || !*path)
    {
        return;
    }
    static std::string last;
    std::string line = std::to_string(state);
    line += ' ';
    line += status ? status : "";
    if (line == last)
    {
        return;
    }
    last = line;
    if (FILE *file = std::fopen(path, "a"))
    {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}
