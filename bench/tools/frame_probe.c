// Records what a GL program shows in its first seconds, frame by frame, at the buffer swap:
// preloaded (LD_PRELOAD) into an X11 program linked to GL, it wraps glXSwapBuffers and, before
// passing each swap on, reads the back buffer (the picture about to be shown) and writes one line
// to the file named by KORVELIN_PROBE_FILE:
//   <swap number> <seconds since launch> <processor seconds> <width> <height> <cells>
// where <cells> is the picture shrunk to a 16 x 10 grid of average colours, each three numbers
// (red, green, blue, 0 to 255), row by row from the top. Seconds count from KORVELIN_LAUNCH_TIME (wall clock seconds with a
// fraction, as bash's $EPOCHREALTIME gives just before the program starts); without it, from the
// first swap. Processor seconds are the program's own, all threads, since it started: on a busy
// machine they show the program's cost where the wall clock also shows the others'. Probing stops KORVELIN_PROBE_SECONDS after launch (default 3), so the read-back
// costs nothing afterwards. With KORVELIN_PROBE_DUMP set to a folder, every probed frame is also
// saved there as <swap number>.ppm to be looked at. With KORVELIN_PROBE_EXIT_AFTER=N the program
// ends right after its Nth swap, so that a profiler sees start-up and nothing else.
// Counting only: with KORVELIN_SWAP_COUNT_FILE set, the count of frames shown is kept in that file,
// rewritten at most every 100 ms as "<swaps> <seconds>" (seconds on the monotonic clock). SDL
// programs (BZFlag) swap through SDL_GL_SwapWindow, which looks up its GL swap past any preload,
// so that is wrapped too, for counting.
#define _GNU_SOURCE
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum
{
    gridColumns = 16,
    gridRows = 10,
};

typedef void (*SwapFunction)(Display *, GLXDrawable);

static long swaps;
static int finished;
static double launchTime = -1.0;
static double probeSeconds = 3.0;
static FILE *output;
static unsigned char *pixels;
static size_t pixelCapacity;

static double wallClock(void)
{
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static double processorSeconds(void)
{
    struct timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static void start(double now)
{
    const char *launch = getenv("KORVELIN_LAUNCH_TIME");
    launchTime = launch && *launch ? strtod(launch, NULL) : now;
    const char *seconds = getenv("KORVELIN_PROBE_SECONDS");
    if (seconds && *seconds)
    {
        probeSeconds = strtod(seconds, NULL);
    }
    const char *path = getenv("KORVELIN_PROBE_FILE");
    output = path && *path ? fopen(path, "w") : NULL;
    if (!output)
    {
        finished = 1;
    }
}

static void dump(long number, int width, int height)
{
    const char *folder = getenv("KORVELIN_PROBE_DUMP");
    if (!folder || !*folder)
    {
        return;
    }
    char path[4096];
    snprintf(path, sizeof path, "%s/%04ld.ppm", folder, number);
    FILE *file = fopen(path, "wb");
    if (!file)
    {
        return;
    }
    fprintf(file, "P6\n%d %d\n255\n", width, height);
    // GL rows run bottom to top.
    for (int y = height - 1; y >= 0; --y)
    {
        fwrite(pixels + (size_t)y * (size_t)width * 3, 3, (size_t)width, file);
    }
    fclose(file);
}

static void probe(Display *display, GLXDrawable drawable, double seconds)
{
    unsigned int width = 0;
    unsigned int height = 0;
    glXQueryDrawable(display, drawable, GLX_WIDTH, &width);
    glXQueryDrawable(display, drawable, GLX_HEIGHT, &height);
    if (width == 0 || height == 0)
    {
        return;
    }
    const size_t size = (size_t)width * height * 3;
    if (size > pixelCapacity)
    {
        free(pixels);
        pixels = malloc(size);
        pixelCapacity = pixels ? size : 0;
        if (!pixels)
        {
            return;
        }
    }

    // Read the default frame buffer's back buffer, leaving the program's read state as it was.
    GLint readBuffer = GL_BACK;
    GLint packAlignment = 4;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, (GLsizei)width, (GLsizei)height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glReadBuffer((GLenum)readBuffer);

    fprintf(output, "%ld %.4f %.4f %u %u", swaps, seconds, processorSeconds(), width, height);
    for (int row = 0; row < gridRows; ++row)
    {
        // Grid rows from the top; GL rows from the bottom.
        const unsigned int y0 = height - (unsigned int)(row + 1) * height / gridRows;
        const unsigned int y1 = height - (unsigned int)row * height / gridRows;
        for (int column = 0; column < gridColumns; ++column)
        {
            const unsigned int x0 = (unsigned int)column * width / gridColumns;
            const unsigned int x1 = (unsigned int)(column + 1) * width / gridColumns;
            unsigned long sum[3] = {0, 0, 0};
            for (unsigned int y = y0; y < y1; ++y)
            {
                const unsigned char *p = pixels + ((size_t)y * width + x0) * 3;
                for (unsigned int x = x0; x < x1; ++x, p += 3)
                {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
            const unsigned long count = (unsigned long)(x1 - x0) * (y1 - y0);
            fprintf(output, " %lu %lu %lu", count ? sum[0] / count : 0, count ? sum[1] / count : 0,
                    count ? sum[2] / count : 0);
        }
    }
    fputc('\n', output);
    dump(swaps, (int)width, (int)height);
}

// Counts one shown frame and, every 100 ms at most, writes the count file.
static void countSwap(void)
{
    static double lastWrite;
    ++swaps;
    const char *path = getenv("KORVELIN_SWAP_COUNT_FILE");
    if (!path || !*path)
    {
        return;
    }
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    const double now = (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
    if (now - lastWrite < 0.1)
    {
        return;
    }
    lastWrite = now;
    // Written beside and renamed, so a reader never sees half a line.
    char temporary[4096];
    snprintf(temporary, sizeof temporary, "%s.part", path);
    FILE *file = fopen(temporary, "w");
    if (file)
    {
        fprintf(file, "%ld %.6f\n", swaps, now);
        fclose(file);
        rename(temporary, path);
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
    countSwap();
    if (real)
    {
        real(window);
    }
}

void glXSwapBuffers(Display *display, GLXDrawable drawable)
{
    static SwapFunction real;
    if (!real)
    {
        real = (SwapFunction)dlsym(RTLD_NEXT, "glXSwapBuffers");
    }
    countSwap();
    if (!finished)
    {
        const double now = wallClock();
        if (launchTime < 0.0)
        {
            start(now);
        }
        const double seconds = now - launchTime;
        if (!finished && seconds > probeSeconds)
        {
            finished = 1;
            fclose(output);
            output = NULL;
            free(pixels);
            pixels = NULL;
        }
        else if (!finished)
        {
            probe(display, drawable, seconds);
            fflush(output);
        }
    }
    if (real)
    {
        real(display, drawable);
    }
    const char *exitAfter = getenv("KORVELIN_PROBE_EXIT_AFTER");
    if (exitAfter && *exitAfter && swaps >= atol(exitAfter))
    {
        if (output)
        {
            fclose(output);
        }
        _exit(0);
    }
}
