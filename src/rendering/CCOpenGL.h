#pragma once

// The GL entry points the engine draws with: the OpenGL ES 2 subset of desktop OpenGL 2.1,
// plus the luminance formats and GL_BGRA. On Linux the system's GL library (Mesa, through
// libglvnd) exports every entry point, so the prototypes are linked directly instead of being
// resolved at run time. A port to a platform whose headers stop at GL 1.1 replaces this one
// header with a loader; no other file includes GL headers.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
