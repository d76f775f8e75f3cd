// Counts the frames a GL program shows, at the buffer swap: preloaded (LD_PRELOAD) into an X11
// program, it wraps glXSwapBuffers (programs linked to GL, such as Qt's) and SDL_GL_SwapWindow
// (SDL programs, whose own swap is looked up at run time past any preload), and keeps the count
// in the file named by KORVELIN_SWAP_COUNT_FILE, rewritten at most every 100 ms as
// "<swaps> <seconds>" (seconds on the monotonic clock).
#define _GNU_SOURCE
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef void (*SwapFunction)(Display *, GLXDrawable);

static long swaps;
static double lastWrite;

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static SwapFunction realSwap(void)
{
    static SwapFunction real;
    if (!real)
    {
        real = (SwapFunction)dlsym(RTLD_NEXT, "glXSwapBuffers");
    }
    return real;
}

static void record(void)
{
    ++swaps;
    const double t = now();
    if (t - lastWrite < 0.1)
    {
        return;
    }
    lastWrite = t;
    const char *path = getenv("KORVELIN_SWAP_COUNT_FILE");
    if (!path)
    {
        return;
    }
    // Written beside and renamed, so a reader never sees half a line.
    char temporary[4096];
    snprintf(temporary, sizeof temporary, "%s.part", path);
    FILE *file = fopen(temporary, "w");
    if (file)
    {
        fprintf(file, "%ld %.6f\n", swaps, t);
        fclose(file);
        rename(temporary, path);
    }
}

void glXSwapBuffers(Display *display, GLXDrawable drawable)
{
    record();
    SwapFunction real = realSwap();
    if (real)
    {
        real(display, drawable);
    }
}

typedef void (*SdlSwapFunction)(void *);

void SDL_GL_SwapWindow(void *window)
{
    static SdlSwapFunction real;
    if (!real)
    {
        real = (SdlSwapFunction)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    }
    record();
    if (real)
    {
        real(window);
    }
}
