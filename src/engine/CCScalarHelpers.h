#pragma once

// Small float helpers shared by the interpolators, the engine's orientation step and game code.
// Angles are in degrees.

// Turns value toward target by at most maxStep along the shorter way round, never passing it,
// and keeps value in [0, 360). False when value already equals target (or an equivalent angle).
bool rotateTowardAngle(float &value, float target, float maxStep);
// The smaller of the two ways round between a and b, in [0, 180].
float angleDistance(float a, float b);
float clampFloat(float value, float min, float max);
// Pulls value to exactly maxDistance from target (on its own side) when it is further away.
// True if value changed.
bool moveWithin(float &value, float target, float maxDistance);
// |a - b| < 0.01
bool nearlyEqual(float a, float b);
// Wraps an angle into [0, 360).
float wrapAngle(float angle);
