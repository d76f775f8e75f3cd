// The fill rate of the system's GL per kind of draw the game uses: full-screen quads of every
// loaded shader program in each blend and depth state the arena draws with, over the white
// texture and over the floor's texture, in fragments per core-second. Run it pinned to one core
// with the rasteriser on that core:
//   LP_NUM_THREADS=0 taskset -c N fill_rate_bound [quads]
// (bench/frame_bound.sh does, on a private Xvfb). A frame's bound from these rates is printed
// by arena_frame_probe --bound.
#include "ArenaBenchWorld.h"
#include "FillRate.h"

#include "rendering/CCRenderer.h"
#include "rendering/CCShader.h"
#include "rendering/CCTextureBase.h"
#include "rendering/CCTextureHandle.h"
#include "rendering/CCTextureManager.h"
#include "scene/CCSceneEngine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// GL name of the loaded texture whose file name ends in `name`, or 0.
unsigned textureNamed(const char *name)
{
    CCTextureManager *manager = CCEngineTextureManager();
    for (int i = 0; manager && i < manager->handles.count(); ++i)
    {
        const CCTextureHandle *handle = manager->handles.get(i);
        const char *path = handle->filePath.buffer;
        if (handle->texture && path && std::strlen(path) >= std::strlen(name) &&
            std::strcmp(path + std::strlen(path) - std::strlen(name), name) == 0)
        {
            return handle->texture->glName;
        }
    }
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    const int quads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    ArenaBenchWorld world(true);
    if (!world.drawing)
    {
        std::fprintf(stderr, "fill_rate_bound: no OpenGL context (run under an X display, e.g. xvfb-run)\n");
        return 1;
    }
    setUpPracticeArena(world); // loads the textures
    struct Texture
    {
        const char *label;
        unsigned name;
    };
    const Texture textures[] = {{"white", textureNamed("white.png")},
                                {"floor", textureNamed("level_tanks_texture.png")}};
    struct State
    {
        const char *label;
        bool blend, depthTest, depthWrite;
    };
    const State states[] = {{"opaque, depth test and write", false, true, true},
                            {"blended, depth test, no write", true, true, false},
                            {"blended, no depth test", true, false, true}};
    std::printf("%-12s %-8s %-30s %12s\n", "program", "texture", "state", "M frag/core-s");
    for (int s = 0; s < gRenderer->shaders.count(); ++s)
    {
        const CCShader *shader = gRenderer->shaders.get(s);
        for (const Texture &texture : textures)
        {
            for (const State &state : states)
            {
                const FillRate rate = measureFillRate(
                    FillKind{shader->glProgram, texture.name, state.blend, state.depthTest, state.depthWrite},
                    kArenaBenchViewWidth, kArenaBenchViewHeight, quads);
                std::printf("%-12s %-8s %-30s %12.1f\n", shader->name, texture.label, state.label,
                            rate.fragmentsPerSecond * 1e-6);
            }
        }
    }
    return 0;
}
