// OBJ models from the model server: whatever loads has triangles, a finite size and a finite
// origin, and stays finite when moved to that origin.
#include "rendering/CCPrimitiveObj.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
bool finite(const CCVector3 &v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CCPrimitiveObj primitive;
    if (primitive.loadFromText(reinterpret_cast<const char *>(data), size))
    {
        if (primitive.vertexCount == 0 || !finite(primitive.size) || !finite(primitive.getOrigin()))
        {
            __builtin_trap();
        }
        primitive.moveVerticesToOrigin();
        if (!finite(primitive.min) || !finite(primitive.max))
        {
            __builtin_trap();
        }
    }
    primitive.destruct();
    return 0;
}
