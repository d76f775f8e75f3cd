#pragma once

// The fill-rate bound of a frame: how fast the system's GL (llvmpipe) fills the screen with
// one kind of draw when nothing else costs anything. Full-screen quads of that kind (program,
// texture, blending, depth test, depth writes) are drawn and finished while this process's
// processor time is counted; with LP_NUM_THREADS=0 the rasteriser runs on the calling thread,
// so the figure is fragments per core-second. A frame's bound is the sum, over its kinds, of
// its fragments of that kind divided by the kind's rate.

struct FillKind
{
    unsigned program = 0;
    unsigned texture = 0;
    bool blend = false;
    bool depthTest = true;
    bool depthWrite = true;
};

struct FillRate
{
    double fragmentsPerSecond = 0.0;
    unsigned long long fragmentsPerQuad = 0;
};

// Draws `quads` full-screen quads of that kind into the current framebuffer (width x height)
// after one untimed quad (llvmpipe compiles a variant for each new state). Leaves the GL state
// as it found it where the engine caches it: blending, depth test and depth writes, program,
// texture. The picture is overwritten.
FillRate measureFillRate(const FillKind &kind, int width, int height, int quads);
