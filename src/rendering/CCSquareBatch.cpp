#include "rendering/CCSquareBatch.h"

#include "engine/CCColour.h"
#include "engine/CCText.h"
#include "rendering/CCMatrix.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCRenderState.h"
#include "rendering/CCRenderer.h"
#include "rendering/CCShader.h"
#include "rendering/CCTextureManager.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace
{
// A square's extent on screen (normalised device coordinates), closed: two that only touch may
// share the pixels on the shared edge.
struct Rect
{
    float x0, y0, x1, y1;

    bool meets(const Rect &o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
};

struct Key
{
    unsigned texture = 0;
    CCRenderSwitches switches;

    bool operator==(const Key &o) const
    {
        return texture == o.texture && switches.cullFace == o.switches.cullFace &&
               switches.culling == o.switches.culling && switches.depthTest == o.switches.depthTest &&
               switches.blend == o.switches.blend && switches.depthWrite == o.switches.depthWrite;
    }
};

// One run: triangles (three vertices each, no sharing) of squares with one key.
struct Run
{
    Key key;
    std::vector<float> clip;    // four a vertex
    std::vector<float> uvs;     // two a vertex
    std::vector<float> colours; // four a vertex
    std::vector<Rect> rects;    // one a square

    void clear()
    {
        clip.clear();
        uvs.clear();
        colours.clear();
        rects.clear();
    }
};

struct Batcher
{
    bool on = false;
    std::vector<Run> runs; // the first `used` are pending; the rest keep their storage
    std::size_t used = 0;
    int draws = 0;
};
Batcher batcher;

CCShader *batchShader()
{
    return gRenderer ? gRenderer->findShader("basic_batch") : nullptr;
}

// Only squares drawn with "basic" (texture x colour), which "basic_batch" draws the same.
bool gatherable()
{
    const CCRenderSwitches &s = CCWantedSwitches();
    const CCShader *current = gRenderer ? gRenderer->currentShader : nullptr;
    return batcher.on && current && batchShader() && gRenderer->usingOpenGL2 && CCEngineTextureManager() &&
           CCText::equals(current->name, "basic") && s.blend && !(s.depthTest && s.depthWrite);
}

// The strip's or fan's triangles in the order and vertex order GL gives them.
template <typename Emit> void triangles(unsigned mode, int count, Emit emit)
{
    for (int i = 0; i + 2 < count; ++i)
    {
        if (mode == GL_TRIANGLE_FAN)
        {
            emit(0, i + 1, i + 2);
        }
        else if (i % 2 == 0)
        {
            emit(i, i + 1, i + 2);
        }
        else
        {
            emit(i + 1, i, i + 2);
        }
    }
}

// Where a new square of this key goes: the latest pending run of the key that it may join
// without passing a square it meets, or a new run at the end.
Run &runFor(const Key &key, const Rect &rect)
{
    for (std::size_t i = batcher.used; i-- > 0;)
    {
        Run &run = batcher.runs[i];
        if (run.key == key)
        {
            return run;
        }
        if (std::any_of(run.rects.begin(), run.rects.end(), [&](const Rect &r) { return r.meets(rect); }))
        {
            break;
        }
    }
    if (batcher.used == batcher.runs.size())
    {
        batcher.runs.emplace_back();
    }
    Run &run = batcher.runs[batcher.used++];
    run.clear();
    run.key = key;
    return run;
}

void drawRun(const Run &run)
{
    CCSetWantedSwitches(run.key.switches);
    CCCommitRenderState();
    CCTextureManager::bindOpenGLTextureName(run.key.texture);
    glVertexAttribPointer(AttributeVertex, 4, GL_FLOAT, GL_FALSE, 0, run.clip.data());
    glVertexAttribPointer(AttributeTexCoord, 2, GL_FLOAT, GL_FALSE, 0, run.uvs.data());
    glVertexAttribPointer(AttributeColour, 4, GL_FLOAT, GL_FALSE, 0, run.colours.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(run.clip.size() / 4));
    ++batcher.draws;
}
} // namespace

void CCBeginSquareBatching()
{
    batcher.on = true;
}

void CCEndSquareBatching()
{
    CCFlushSquareBatches();
    batcher.on = false;
}

bool CCBatchSquare(unsigned mode, int count, const float *positions, const float *uvs, const CCMatrix &mvp)
{
    if (count < 3 || !gatherable())
    {
        return false;
    }
    // Clip-space corners, as the vertex program would compute them, and their extent on screen;
    // a corner at or behind the eye leaves the extent unknown: the whole screen.
    constexpr int maxVertices = 64;
    float clip[maxVertices][4];
    if (count > maxVertices)
    {
        return false;
    }
    constexpr float inf = std::numeric_limits<float>::infinity();
    Rect rect{inf, inf, -inf, -inf};
    bool behind = false;
    for (int v = 0; v < count; ++v)
    {
        const float *p = positions + v * 3;
        for (int j = 0; j < 4; ++j)
        {
            clip[v][j] = p[0] * mvp.m[0][j] + p[1] * mvp.m[1][j] + p[2] * mvp.m[2][j] + mvp.m[3][j];
        }
        behind = behind || !(clip[v][3] > 1.0e-6f);
        const float x = clip[v][0] / clip[v][3], y = clip[v][1] / clip[v][3];
        rect = Rect{std::min(rect.x0, x), std::min(rect.y0, y), std::max(rect.x1, x), std::max(rect.y1, y)};
    }
    if (behind)
    {
        rect = Rect{-inf, -inf, inf, inf};
    }
    const Key key{CCEngineTextureManager()->currentGLTexture, CCWantedSwitches()};
    Run &run = runFor(key, rect);
    run.rects.push_back(rect);
    const CCColour &colour = CCGetColour();
    triangles(mode, count, [&](int a, int b, int c) {
        for (const int v : {a, b, c})
        {
            run.clip.insert(run.clip.end(), clip[v], clip[v] + 4);
            run.uvs.insert(run.uvs.end(), uvs + v * 2, uvs + v * 2 + 2);
            run.colours.insert(run.colours.end(), {colour.red, colour.green, colour.blue, colour.alpha});
        }
    });
    return true;
}

void CCFlushSquareBatches()
{
    if (batcher.used == 0)
    {
        return;
    }
    const std::size_t used = batcher.used;
    batcher.used = 0;
    CCShader *shader = batchShader();
    CCShader *current = gRenderer ? gRenderer->currentShader : nullptr;
    CCTextureManager *manager = CCEngineTextureManager();
    if (!shader || !current || !manager)
    {
        return;
    }
    const CCRenderSwitches wanted = CCWantedSwitches();
    const unsigned texture = manager->currentGLTexture;
    bool colours = false, normals = false;
    CCVertexAttributeArrays(colours, normals);

    glUseProgram(shader->glProgram);
    CCSetVertexAttributeArrays(true, false);
    for (std::size_t i = 0; i < used; ++i)
    {
        drawRun(batcher.runs[i]);
    }

    CCSetVertexAttributeArrays(colours, normals);
    CCTextureManager::bindOpenGLTextureName(texture);
    CCSetWantedSwitches(wanted);
    glUseProgram(current->glProgram);
    CCRenderStateShaderBound(current);
}

int CCSquareBatchDraws()
{
    return batcher.draws;
}

void CCResetSquareBatchDraws()
{
    batcher.draws = 0;
}
