#pragma once

#include "engine/CCVector3.h"

// Ground-plane helpers shared by characters, controllers, weapons and the path network. Every
// heading is in degrees about the vertical axis: the heading of a point p seen from c is the
// angle of the vector from p back to c, atan2(c.x - p.x, c.z - p.z), wrapped into [0, 360).
// A character turned to that heading walks towards p with a negative forward input.
float headingTo(const CCVector3 &from, const CCVector3 &point);
float groundDistanceSquared(const CCVector3 &a, const CCVector3 &b);
float groundDistance(const CCVector3 &a, const CCVector3 &b);
// The ground offset (x, z) turned by heading degrees: (x cos h + z sin h, z cos h - x sin h).
void rotateGroundOffset(float x, float z, float heading, float &outX, float &outZ);
// v divided by its largest absolute component; the zero vector stays zero.
CCVector3 divideByLargestComponent(const CCVector3 &v);
// A single file name as outside input may give one: letters, digits, '.', '_' and '-' only,
// not empty, not "." or "..". Such a name cannot leave the folder it is appended to.
bool isPlainFileName(const char *name);
