// The page's poll answer: a JSON array of updates whose values the game reads through
// ServerJSON. Every value of every object is read as text, number and integer, as the
// connection and the game flow do; a number that is not a finite float is a fault.
#include "engine/CCText.h"
#include "multiplayer/ServerJSON.h"

#include <jansson.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
void readEveryKey(const json_t *value, int depth)
{
    if (depth > 8)
    {
        return;
    }
    if (json_is_array(value))
    {
        for (size_t i = 0; i < json_array_size(value); ++i)
        {
            readEveryKey(json_array_get(value, i), depth + 1);
        }
        return;
    }
    if (!json_is_object(value))
    {
        return;
    }
    const char *key = nullptr;
    json_t *member = nullptr;
    json_object_foreach(const_cast<json_t *>(value), key, member)
    {
        CCText text;
        ServerJSON::keyAsText(value, key, text);
        if (!std::isfinite(ServerJSON::keyAsNumber(value, key)))
        {
            __builtin_trap();
        }
        ServerJSON::keyAsInteger(value, key);
        readEveryKey(member, depth + 1);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The bridge hands the answer over as a zero-terminated text.
    const std::string text(reinterpret_cast<const char *>(data), size);
    json_t *root = json_loads(text.c_str(), 0, nullptr);
    if (json_is_array(root))
    {
        CCText id;
        for (size_t i = 0; i < json_array_size(root); ++i)
        {
            const json_t *update = json_array_get(root, i);
            id.set("");
            ServerJSON::keyAsText(update, "id", id);
            readEveryKey(update, 0);
        }
    }
    json_decref(root);
    return 0;
}
