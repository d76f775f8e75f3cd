// OBJ parse throughput on a generated 50,000-triangle mesh: the parser alone, and the parser
// plus triangulation into the vertex arrays a model draws from.
#include "ObjGenerator.h"

#include "rendering/CCObjFile.h"
#include "rendering/CCPrimitiveObj.h"

#include <benchmark/benchmark.h>

namespace
{
// 250 x 100 quads: 50,000 triangles once fanned.
const std::string &torus()
{
    // Generated on the first call and shared by both benchmarks. Each fetches it before its timed
    // loop, so generation is not measured.
    static const std::string text = makeTorusObj(250, 100);
    return text;
}

void setCounters(benchmark::State &state, std::size_t triangles)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(torus().size()));
    // The count is for one iteration, so it is multiplied by the iterations before kIsRate divides
    // by time.
    state.counters["triangles/s"] = benchmark::Counter(double(triangles) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate);
    state.counters["file_MB"] = double(torus().size()) / 1.0e6;
}
} // namespace

static void BM_ObjParse(benchmark::State &state)
{
    const std::string &text = torus();
    std::size_t triangles = 0;
    for (auto _ : state)
    {
        // A new object each iteration means no storage is carried over, and its construction and
        // destruction are part of the measured time.
        CCObjFile file;
        if (!file.parse(text.data(), text.size()))
        {
            state.SkipWithError(file.error().c_str());
            return;
        }
        // Three vertices per triangle, so 150,000 vertices give 50,000 triangles.
        triangles = file.triangulatedVertexCount() / 3;
        // Keeps the compiler from discarding the parse as unused work.
        benchmark::DoNotOptimize(file.corners.data());
    }
    setCounters(state, triangles);
}
BENCHMARK(BM_ObjParse)->Unit(benchmark::kMillisecond);

static void BM_ObjParseAndTriangulate(benchmark::State &state)
{
    const std::string &text = torus();
    std::size_t triangles = 0;
    for (auto _ : state)
    {
        CCPrimitiveObj primitive;
        if (!primitive.loadFromText(text.data(), text.size()))
        {
            state.SkipWithError("torus did not load");
            return;
        }
        triangles = primitive.vertexCount / 3;
        benchmark::DoNotOptimize(primitive.vertices);
        // Runs inside the timed loop, so releasing the mesh counts towards the result and meshes
        // do not pile up across iterations.
        primitive.destruct();
    }
    setCounters(state, triangles);
}
BENCHMARK(BM_ObjParseAndTriangulate)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
