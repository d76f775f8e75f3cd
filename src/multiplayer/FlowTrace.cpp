/*
 * Appends lines to trace files named by environment variables. Each variable is read once, at its
 * first use, so setting it later has no effect. The file is opened and closed for every line,
 * which lets another process read each line once it is written; if opening fails, the line is
 * dropped.
 */
#include "multiplayer/FlowTrace.h"

#include "scene/CCOctree.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
void appendTo(const char *path, const std::string &line)
{
    if (!path || !*path)
    {
        return;
    }
    if (FILE *file = std::fopen(path, "a"))
    {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

void append(const std::string &line)
{
    static const char *const path = std::getenv("KORVELIN_FLOW_TRACE");
    appendTo(path, line);
}
}

void FlowTrace::record(int state, const char *status)
{
    static std::string last;
    std::string line = std::to_string(state);
    line += ' ';
    line += status ? status : "";
    // Only the line just before is compared, so going from state 1 to 2 and back writes three
    // lines.
    if (line != last)
    {
        last = line;
        append(line);
    }
}

void FlowTrace::recordCharacter(const char *type)
{
    // Bypasses record's comparison, so picking the same type twice writes two lines.
    append(std::string("character ") + (type ? type : ""));
}

void FlowTrace::recordTree()
{
    static const char *const path = std::getenv("KORVELIN_TREE_TRACE");
    if (!path || !*path)
    {
        return;
    }
    const CCOctree *root = collisionTreeRoot();
    appendTo(path, "tree " + std::to_string(countTreeEntries(root)) + ' ' + std::to_string(countTreeNodes(root)));
}

void FlowTrace::recordHealth(const char *userID, float health)
{
    static const char *const path = std::getenv("KORVELIN_HEALTH_TRACE");
    if (!path || !*path)
    {
        return;
    }
    char value[32];
    std::snprintf(value, sizeof value, "%g", static_cast<double>(health));
    appendTo(path, std::string("health ") + (userID ? userID : "") + ' ' + value);
}
