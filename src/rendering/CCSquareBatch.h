#pragma once

struct CCMatrix;

// Blended squares that write no depth (rings, glows, flashes, bursts, HUD quads) are gathered
// while a camera draws and drawn together: one draw for each run sharing texture and switches,
// in the order they came. A square may join an earlier run of its kind only when its screen
// rectangle meets none of the squares it would then be drawn before: nothing gathered writes
// depth, so that leaves every pixel as it was. Positions go to the draw already transformed
// (clip space), colours per vertex, through the "basic_batch" program.
// Anything else drawn (every draw runs CCApplyMatrices) first draws what was gathered.

// The engine turns gathering on for each camera's run; off, CCBatchSquare takes nothing.
void CCBeginSquareBatching();
// Draws what was gathered and turns gathering off.
void CCEndSquareBatching();

// Gathers count vertices (mode GL_TRIANGLE_STRIP or GL_TRIANGLE_FAN; three floats a position,
// two a texture coordinate) as mvp places them, with the current colour, bound texture and
// switches. False when they cannot be gathered now (gathering off, the switches or program
// not those of a blended square without depth writes): the caller draws them itself.
bool CCBatchSquare(unsigned mode, int count, const float *positions, const float *uvs, const CCMatrix &mvp);

// Draws what was gathered, leaving GL's program, texture, arrays and wanted switches as they
// were.
void CCFlushSquareBatches();
// Draw calls made by flushes since the last reset (for tests and benchmarks).
int CCSquareBatchDraws();
void CCResetSquareBatchDraws();
