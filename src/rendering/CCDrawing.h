#pragma once

struct CCVector3;

// Immediate-style helpers: each applies the matrices, feeds attribute 0 and draws. Texture and
// colour are the caller's business; boxes, lines and outlines bring their own texture
// coordinates, quads and filled rects draw with the caller's four corners. Constant index
// tables, stack vertex arrays: no allocation.
void CCDrawCube(const CCVector3 &min, const CCVector3 &max, bool outline);
// The cube from (-1, -1, -1) to (1, 1, 1).
void CCDrawUnitCube(bool outline);
void CCDrawLine(const CCVector3 &start, const CCVector3 &end);
// A strip from start to end: the far corners take end's y and z.
void CCDrawQuad(const CCVector3 &start, const CCVector3 &end);
// Two floats per position.
void CCDrawRect(const float start[2], const float end[2], bool outline);
