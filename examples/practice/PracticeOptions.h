#pragma once

#include <cstdint>
#include <string>

// What the practice example was asked to do (its command line).
struct PracticeOptions
{
    std::string type = "tank";
    std::string opponent = "miniche";
    std::uint32_t seed = 1;
    bool autoplay = false;   // the local player hunts the computer on its own
    bool debugPaths = false; // draw the path network
    bool once = false;       // quit when the match is over instead of starting another
    std::string screenshot;  // a PNG of the window, taken after screenshotAt seconds
    float screenshotAt = 12.0f;
    float quitAfter = 0.0f; // seconds; 0 runs until the window is closed
    int width = 1280;
    int height = 720;
};

// Set by main before the window creates the engine.
extern PracticeOptions gPracticeOptions;
