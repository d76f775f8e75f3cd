#pragma once

// Collision type bits the game adds to the engine's (1 in the tree, 2 static scenery, 16 tile).
enum GameCollisionFlags
{
    // Characters: found by touch picking, the tap's nearby search and placement.
    GameCollisionCharacter = 32,
};
