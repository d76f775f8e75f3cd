#pragma once

class CCObject;

// Gives the object (which owns it) a new model: a unit square in the ground plane, textured if
// texture is given, at half alpha, drawn blended and depth-tested without depth writes. The
// model's scale gives the square's width. For the rings, markers and glows.
void makeGroundSquare(CCObject &object, const char *texture);
