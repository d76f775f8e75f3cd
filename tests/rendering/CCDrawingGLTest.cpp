// Shapes drawn with more vertices than the four-corner texture table must not have GL read that
// table past its end: the coordinate array is always on, whatever the shape needs.
#include "GLTestContext.h"
#include "TestCamera.h"

#include "engine/CCVector3.h"
#include "rendering/CCDeviceRenderer.h"
#include "rendering/CCDrawing.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCPrimitiveCube.h"
#include "rendering/CCRenderState.h"
#include "rendering/CCShader.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <functional>

namespace
{
// A four-corner coordinate table whose last byte is the last readable one: the page after it
// is unmapped for reading, so any read past the table faults at once.
class GuardedTable
{
public:
    GuardedTable()
    {
        page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        void *mapped = mmap(nullptr, page * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
        {
            return;
        }
        memory = static_cast<char *>(mapped);
        if (mprotect(memory + page, page, PROT_NONE) != 0)
        {
            return;
        }
        table = reinterpret_cast<float *>(memory + page) - 8;
        std::memcpy(table, CCDefaultTexCoords(), sizeof(float) * 8);
    }
    ~GuardedTable()
    {
        if (memory)
        {
            munmap(memory, page * 2);
        }
    }
    GuardedTable(const GuardedTable &) = delete;
    GuardedTable &operator=(const GuardedTable &) = delete;

    float *table = nullptr;

private:
    std::size_t page = 0;
    char *memory = nullptr;
};
} // namespace

TEST(CCDrawingGL, BoxesLinesAndOutlinesBringTheirOwnTextureCoordinates)
{
    GLTestContext gl(32, 32);
    ASSERT_TRUE(gl.ok());
    GuardedTable guarded;
    ASSERT_NE(guarded.table, nullptr);
    TestCamera view(4.0f);
    gl.renderer->setShader("basic", false, false); // false when it is already the current one
    ASSERT_STREQ(gl.renderer->currentShader->name, "basic");

    CCPrimitiveCube cube;
    cube.setupCube(1.0f);
    const CCVector3 low{-0.5f, -0.5f, -0.5f};
    const CCVector3 high{0.5f, 0.5f, 0.5f};
    const float rectStart[2] = {-0.5f, -0.5f};
    const float rectEnd[2] = {0.5f, 0.5f};
    const struct
    {
        const char *name;
        std::function<void()> draw;
    } draws[] = {
        {"box", [&] { CCDrawCube(low, high, false); }},
        {"box outline", [&] { CCDrawCube(low, high, true); }},
        {"unit box outline", [] { CCDrawUnitCube(true); }},
        {"rect outline", [&] { CCDrawRect(rectStart, rectEnd, true); }},
        {"line", [&] { CCDrawLine(low, high); }},
        {"cube primitive", [&] { cube.renderVertices(true); }},
        {"cube primitive outline", [&] { cube.renderOutline(); }},
    };
    for (const auto &d : draws)
    {
        SCOPED_TRACE(d.name);
        gl.renderer->clear();
        CCSetColour(CCColour{1, 1, 1, 1});
        CCSetTexCoords(guarded.table);
        d.draw();
        glFinish();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    // The box was drawn: its centre is lit.
    gl.renderer->clear();
    CCDrawCube(low, high, false);
    EXPECT_TRUE(pixelNear(gl.pixel(16, 16), CCColour{1, 1, 1, 1}));
    CCSetDefaultTexCoords();
    cube.destruct();
}
