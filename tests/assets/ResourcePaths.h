// Every packaged resource path the game builds, made the way the game concatenates them (fixed
// pieces, theme folders and character types), relative to the application root.
#pragma once

#include <string>
#include <vector>

namespace ResourcePaths
{

extern const char *const kThemes[3];
extern const char *const kCharacterTypes[10];

// All paths, without duplicates, in a stable order.
std::vector<std::string> all();

// The parts one character type loads: OBJ files (with the optional ones) and textures.
std::vector<std::string> characterFiles(const std::string &type);

} // namespace ResourcePaths
