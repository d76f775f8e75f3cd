// Looks inside one arena frame drawn on the system's GL (llvmpipe under Xvfb):
//   arena_frame_probe <practice|br16|br64> [--frames N] [--png file] [--census] [--draw-time]
//                                          [--time] [--hide kind] [--bound R] [--callgrind]
//                                          [--types t1,t2,...]
//  --png       saves the last frame (1280x720, as the bench draws it) for before/after diffs;
//  --census    counts the GL calls of the last frame (draws, blended draws, program, texture and
//              switch changes) and the fragments each kind of draw produced, measured with an
//              occlusion query around every draw;
//  --time      wall and process CPU milliseconds per frame over the N frames;
//  --draw-time with --census, also finishes GL around every draw of the last frame and adds up
//              this thread's processor time for each kind of draw (run with LP_NUM_THREADS=0 so
//              that the rasteriser works on this thread);
//  --hide kind leaves one kind of thing out of the picture (impacts, rings, floor, characters),
//              to see what it costs in an ordinary frame; repeatable;
//  --bound R   R rounds, one after the other in this run, of: the N frames' process CPU
//              milliseconds per frame, then the fill-rate bound of the last frame (its fragments
//              of each kind of draw over that kind's fill rate, bench/game/FillRate.h). Run with
//              LP_NUM_THREADS=0 and pinned to one core (taskset): one-core figures;
//  --types     the Battle Royale's computers take these character types in turn (another theme's
//              characters, say burger,fries or iBot,aBot,weBot);
//  --callgrind brackets the N frames for `valgrind --tool=callgrind --instr-atstart=no`; with
//              LP_NUM_THREADS=0 the rasteriser runs on the calling thread, so the instruction
//              count covers the drawing too and does not depend on the machine's load.
// The frames are the same every run: seeded matches on a manual clock. Ten frames run between
// setting up and measuring.
#include "ArenaBenchWorld.h"
#include "FillRate.h"

#include "engine/CCText.h"
#include "engine/CCTypedList.h"
#include "game/CharacterPlayer.h"
#include "game/CollideableFloor.h"
#include "game/CollideableIndicator.h"
#include "game/CollideableParticle.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCRenderer.h"
#include "rendering/CCShader.h"
#include "rendering/CCTextureBase.h"
#include "rendering/CCTextureHandle.h"
#include "rendering/CCTextureManager.h"
#include "scene/CCSceneEngine.h"

#include <QImage>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define PROBE_CALLGRIND_START() CALLGRIND_START_INSTRUMENTATION
#define PROBE_CALLGRIND_STOP() CALLGRIND_STOP_INSTRUMENTATION
#else
#define PROBE_CALLGRIND_START() ((void)0)
#define PROBE_CALLGRIND_STOP() ((void)0)
#endif

namespace
{
// What the census records while it is on. The engine calls GL through the exported entry
// points, so the definitions below (in the executable) see every call it makes and pass it on
// to the library's own.
struct DrawKey
{
    unsigned program;
    unsigned texture;
    bool blend;
    bool depthTest;
    bool depthWrite;
    bool operator<(const DrawKey &o) const
    {
        return std::tie(program, texture, blend, depthTest, depthWrite) <
               std::tie(o.program, o.texture, o.blend, o.depthTest, o.depthWrite);
    }
};

struct Census
{
    bool on = false;
    unsigned program = 0;
    unsigned texture = 0;
    bool blend = false;
    bool depthTest = false;
    bool depthWrite = true;
    int draws = 0;
    int programChanges = 0;
    int textureBinds = 0;
    int switches = 0; // glEnable, glDisable, glDepthMask
    int uniforms = 0;
    int attributePointers = 0;
    bool timed = false;
    struct Draw
    {
        DrawKey key;
        GLuint query;
        double milliseconds;
        int vertices;
    };
    std::vector<Draw> queries;
};
Census census;

template <typename F> F real(const char *name)
{
    static_assert(sizeof(F) == sizeof(void *), "function pointer");
    void *symbol = dlsym(RTLD_NEXT, name);
    if (!symbol)
    {
        std::fprintf(stderr, "arena_frame_probe: no %s in the GL library\n", name);
        std::abort();
    }
    F f;
    std::memcpy(&f, &symbol, sizeof f);
    return f;
}

double wallMilliseconds()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

template <typename Draw> void countedDraw(int vertices, Draw draw)
{
    if (!census.on)
    {
        draw();
        return;
    }
    ++census.draws;
    GLuint query = 0;
    glGenQueries(1, &query);
    if (census.timed)
    {
        glFinish();
    }
    const double start = census.timed ? threadCpuMilliseconds() : 0.0;
    glBeginQuery(GL_SAMPLES_PASSED, query);
    draw();
    glEndQuery(GL_SAMPLES_PASSED);
    if (census.timed)
    {
        glFinish();
    }
    const double milliseconds = census.timed ? threadCpuMilliseconds() - start : 0.0;
    census.queries.push_back(
        {DrawKey{census.program, census.texture, census.blend, census.depthTest, census.depthWrite}, query,
         milliseconds, vertices});
}
} // namespace

extern "C"
{
    void glDrawArrays(GLenum mode, GLint first, GLsizei count)
    {
        static auto next = real<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
        countedDraw(count, [&] { next(mode, first, count); });
    }

    void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices)
    {
        static auto next = real<void (*)(GLenum, GLsizei, GLenum, const void *)>("glDrawElements");
        countedDraw(count, [&] { next(mode, count, type, indices); });
    }

    void glUseProgram(GLuint program)
    {
        static auto next = real<void (*)(GLuint)>("glUseProgram");
        census.programChanges += census.on && program != census.program ? 1 : 0;
        census.program = program;
        next(program);
    }

    void glBindTexture(GLenum target, GLuint texture)
    {
        static auto next = real<void (*)(GLenum, GLuint)>("glBindTexture");
        census.textureBinds += census.on ? 1 : 0;
        census.texture = texture;
        next(target, texture);
    }

    void glEnable(GLenum cap)
    {
        static auto next = real<void (*)(GLenum)>("glEnable");
        census.switches += census.on ? 1 : 0;
        census.blend = cap == GL_BLEND ? true : census.blend;
        census.depthTest = cap == GL_DEPTH_TEST ? true : census.depthTest;
        next(cap);
    }

    void glDisable(GLenum cap)
    {
        static auto next = real<void (*)(GLenum)>("glDisable");
        census.switches += census.on ? 1 : 0;
        census.blend = cap == GL_BLEND ? false : census.blend;
        census.depthTest = cap == GL_DEPTH_TEST ? false : census.depthTest;
        next(cap);
    }

    void glDepthMask(GLboolean flag)
    {
        static auto next = real<void (*)(GLboolean)>("glDepthMask");
        census.switches += census.on ? 1 : 0;
        census.depthWrite = flag == GL_TRUE;
        next(flag);
    }

    void glUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3)
    {
        static auto next = real<void (*)(GLint, GLfloat, GLfloat, GLfloat, GLfloat)>("glUniform4f");
        census.uniforms += census.on ? 1 : 0;
        next(location, v0, v1, v2, v3);
    }

    void glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value)
    {
        static auto next = real<void (*)(GLint, GLsizei, GLboolean, const GLfloat *)>("glUniformMatrix4fv");
        census.uniforms += census.on ? 1 : 0;
        next(location, count, transpose, value);
    }

    void glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                               const void *pointer)
    {
        static auto next = real<void (*)(GLuint, GLint, GLenum, GLboolean, GLsizei, const void *)>(
            "glVertexAttribPointer");
        census.attributePointers += census.on ? 1 : 0;
        next(index, size, type, normalized, stride, pointer);
    }
} // extern "C"

namespace
{
std::string programName(unsigned program)
{
    if (gRenderer)
    {
        for (int i = 0; i < gRenderer->shaders.count(); ++i)
        {
            const CCShader *shader = gRenderer->shaders.get(i);
            if (shader->glProgram == program)
            {
                return shader->name;
            }
        }
    }
    return "program " + std::to_string(program);
}

std::string textureName(unsigned texture)
{
    if (CCTextureManager *manager = CCEngineTextureManager())
    {
        for (int i = 0; i < manager->handles.count(); ++i)
        {
            const CCTextureHandle *handle = manager->handles.get(i);
            if (handle->texture && handle->texture->glName == texture && handle->filePath.buffer)
            {
                const char *path = handle->filePath.buffer;
                const char *slash = std::strrchr(path, '/');
                return slash ? slash + 1 : path;
            }
        }
    }
    return "texture " + std::to_string(texture);
}

void printCensus()
{
    struct Row
    {
        int draws = 0;
        unsigned long long fragments = 0;
        double milliseconds = 0.0;
        long vertices = 0;
    };
    std::map<DrawKey, Row> rows;
    unsigned long long total = 0, blendedFragments = 0;
    long totalVertices = 0;
    int blendedDraws = 0;
    for (const auto &entry : census.queries)
    {
        GLuint samples = 0;
        glGetQueryObjectuiv(entry.query, GL_QUERY_RESULT, &samples);
        glDeleteQueries(1, &entry.query);
        Row &row = rows[entry.key];
        ++row.draws;
        row.fragments += samples;
        row.milliseconds += entry.milliseconds;
        row.vertices += entry.vertices;
        totalVertices += entry.vertices;
        total += samples;
        if (entry.key.blend)
        {
            ++blendedDraws;
            blendedFragments += samples;
        }
    }
    const double screen = double(kArenaBenchViewWidth) * double(kArenaBenchViewHeight);
    std::printf("draws %d (blended %d), program changes %d, texture binds %d, enable/disable/depth-mask %d, "
                "uniform uploads %d, attribute pointers %d\n",
                census.draws, blendedDraws, census.programChanges, census.textureBinds, census.switches,
                census.uniforms, census.attributePointers);
    std::printf("fragments %llu = %.2f screens (blended %llu = %.2f screens), vertices %ld\n", total,
                double(total) / screen, blendedFragments, double(blendedFragments) / screen, totalVertices);
    std::vector<std::pair<DrawKey, Row>> sorted(rows.begin(), rows.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const auto &a, const auto &b) { return a.second.fragments > b.second.fragments; });
    std::printf("%10s %6s %8s %8s  %-6s %-5s %-5s  %-12s %s\n", "fragments", "draws", "vertices", "ms", "blend", "test",
                "write", "program", "texture");
    for (const auto &row : sorted)
    {
        std::printf("%10llu %6d %8ld %8.3f  %-6s %-5s %-5s  %-12s %s\n", row.second.fragments, row.second.draws,
                    row.second.vertices, row.second.milliseconds, row.first.blend ? "yes" : "no",
                    row.first.depthTest ? "yes" : "no", row.first.depthWrite ? "yes" : "no",
                    programName(row.first.program).c_str(), textureName(row.first.texture).c_str());
    }
}

bool savePng(const char *path)
{
    QImage image(kArenaBenchViewWidth, kArenaBenchViewHeight, QImage::Format_RGBA8888);
    glReadPixels(0, 0, kArenaBenchViewWidth, kArenaBenchViewHeight, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    // GL's rows run bottom up; the alpha channel is what blending left, not what is shown.
    return image.mirrored().convertToFormat(QImage::Format_RGB32).save(path, "PNG");
}

// Hides every collideable of the named kinds; run before each frame, as impacts come and go.
void hideKinds(ArenaBenchWorld &world, const std::vector<std::string> &kinds)
{
    const CCTypedList<CCCollideable> &all = world.sceneEngine().collisionTree.collideables;
    for (int i = 0; i < all.count(); ++i)
    {
        CCCollideable *object = all.get(i);
        for (const std::string &kind : kinds)
        {
            const bool match = (kind == "impacts" && dynamic_cast<CollideableParticle *>(object)) ||
                               (kind == "rings" && dynamic_cast<CollideableIndicator *>(object)) ||
                               (kind == "floor" && dynamic_cast<CollideableFloor *>(object)) ||
                               (kind == "characters" && dynamic_cast<CharacterPlayer *>(object));
            object->shouldRender = match ? false : object->shouldRender;
        }
    }
}

constexpr int kWarmUpFrames = 10;
constexpr int kBoundQuads = 6;

// Fragments of each kind of draw in one frame, counted with the census on.
std::map<DrawKey, unsigned long long> frameKinds(ArenaBenchWorld &world)
{
    census = Census();
    census.on = true;
    world.frame();
    census.on = false;
    std::map<DrawKey, unsigned long long> kinds;
    for (const Census::Draw &draw : census.queries)
    {
        GLuint samples = 0;
        glGetQueryObjectuiv(draw.query, GL_QUERY_RESULT, &samples);
        glDeleteQueries(1, &draw.query);
        kinds[draw.key] += samples;
    }
    census = Census();
    return kinds;
}

// Rounds of frames and bound, alternating, so that both see the same load on the machine.
void printBound(ArenaBenchWorld &world, const std::string &scene, int frames, int rounds)
{
    frameKinds(world); // the census's own shader variants compiled before anything counts
    for (int round = 1; round <= rounds; ++round)
    {
        const double cpuStart = processCpuMilliseconds();
        for (int i = 0; i < frames; ++i)
        {
            world.frame();
        }
        const double frameMs = (processCpuMilliseconds() - cpuStart) / frames;
        const auto kinds = frameKinds(world);
        double boundMs = 0.0;
        unsigned long long fragments = 0;
        std::vector<std::string> lines;
        for (const auto &[key, count] : kinds)
        {
            const FillRate rate = measureFillRate(
                FillKind{key.program, key.texture, key.blend, key.depthTest, key.depthWrite}, kArenaBenchViewWidth,
                kArenaBenchViewHeight, kBoundQuads);
            const double ms = rate.fragmentsPerSecond > 0.0 ? 1e3 * double(count) / rate.fragmentsPerSecond : 0.0;
            boundMs += ms;
            fragments += count;
            char line[200];
            std::snprintf(line, sizeof line, "  %10llu fragments at %6.1f M/core-s = %6.3f ms  %-3s %-4s %-5s %s %s",
                          count, rate.fragmentsPerSecond * 1e-6, ms, key.blend ? "bl" : "op",
                          key.depthTest ? "test" : "-", key.depthWrite ? "write" : "-",
                          programName(key.program).c_str(), textureName(key.texture).c_str());
            lines.push_back(line);
        }
        std::printf("%s round %d: frame %.2f ms process CPU, bound %.2f ms for %llu fragments in %zu kinds, "
                    "ratio %.2fx\n",
                    scene.c_str(), round, frameMs, boundMs, fragments, kinds.size(),
                    boundMs > 0.0 ? frameMs / boundMs : 0.0);
        if (round == rounds)
        {
            for (const std::string &line : lines)
            {
                std::printf("%s\n", line.c_str());
            }
        }
        std::fflush(stdout);
    }
}

int usage()
{
    std::fprintf(stderr, "usage: arena_frame_probe <practice|br16|br64> [--frames N] [--png file] [--census] "
                         "[--draw-time] [--time] [--hide kind] [--bound rounds] [--callgrind] [--types t1,t2]\n");
    return 2;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
    {
        return usage();
    }
    const std::string scene = argv[1];
    int frames = 30;
    const char *png = nullptr;
    bool wantCensus = false, wantTime = false, wantCallgrind = false;
    int boundRounds = 0;
    std::vector<std::string> hidden, types;
    for (int i = 2; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc)
        {
            frames = std::max(1, std::atoi(argv[++i]));
        }
        else if (arg == "--png" && i + 1 < argc)
        {
            png = argv[++i];
        }
        else if (arg == "--census")
        {
            wantCensus = true;
        }
        else if (arg == "--time")
        {
            wantTime = true;
        }
        else if (arg == "--hide" && i + 1 < argc)
        {
            hidden.push_back(argv[++i]);
        }
        else if (arg == "--draw-time")
        {
            census.timed = true;
        }
        else if (arg == "--bound" && i + 1 < argc)
        {
            boundRounds = std::max(1, std::atoi(argv[++i]));
        }
        else if (arg == "--types" && i + 1 < argc)
        {
            std::string list = argv[++i];
            for (std::size_t start = 0; start <= list.size();)
            {
                const std::size_t comma = std::min(list.find(',', start), list.size());
                if (comma > start)
                {
                    types.push_back(list.substr(start, comma - start));
                }
                start = comma + 1;
            }
        }
        else if (arg == "--callgrind")
        {
            wantCallgrind = true;
        }
        else
        {
            return usage();
        }
    }

    ArenaBenchWorld world(true);
    if (!world.drawing)
    {
        std::fprintf(stderr, "arena_frame_probe: no OpenGL context (run under an X display, e.g. xvfb-run)\n");
        return 1;
    }
    if (scene == "practice")
    {
        setUpPracticeArena(world);
    }
    else if (scene == "br16" || scene == "br64")
    {
        setUpBattleRoyaleArena(world, scene == "br16" ? 16 : 64, types);
    }
    else
    {
        return usage();
    }

    if (!hidden.empty())
    {
        world.beforeFrame = [&world, &hidden]() { hideKinds(world, hidden); };
    }
    // llvmpipe compiles a shader variant the first time it meets a state; a change in what is
    // drawn can bring new ones, and compiling must not count as drawing.
    for (int i = 0; i < kWarmUpFrames; ++i)
    {
        world.frame();
    }
    const double wallStart = wallMilliseconds();
    const double cpuStart = processCpuMilliseconds();
    if (wantCallgrind)
    {
        PROBE_CALLGRIND_START();
    }
    for (int i = 0; i < frames - 1; ++i)
    {
        world.frame();
    }
    if (wantCensus)
    {
        // llvmpipe compiles a shader variant for each state it meets, and counting fragments is
        // part of that state: a frame with the queries on first, so the counted one compiles
        // nothing.
        census.on = true;
        world.frame();
        const bool timed = census.timed;
        for (const Census::Draw &draw : census.queries)
        {
            glDeleteQueries(1, &draw.query);
        }
        census = Census();
        census.timed = timed;
    }
    census.on = wantCensus;
    world.frame();
    census.on = false;
    if (wantCallgrind)
    {
        PROBE_CALLGRIND_STOP();
    }
    if (wantTime)
    {
        std::printf("%s: %d frames, %.2f ms wall and %.2f ms process CPU per frame\n", scene.c_str(), frames,
                    (wallMilliseconds() - wallStart) / frames, (processCpuMilliseconds() - cpuStart) / frames);
    }
    if (wantCensus)
    {
        printCensus();
    }
    if (png && !savePng(png))
    {
        std::fprintf(stderr, "arena_frame_probe: could not write %s\n", png);
        return 1;
    }
    if (boundRounds > 0)
    {
        printBound(world, scene, frames, boundRounds);
    }
    return 0;
}
