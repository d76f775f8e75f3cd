/*
 * Turns loosely typed JSON values into text, floats and ints. The text readers leave their output
 * alone on failure, so whatever the caller put there serves as the default; the number readers
 * answer -1, which cannot be told from a real -1. Missing keys need no check of their own, because
 * jansson's type tests accept null.
 */
#include "multiplayer/ServerJSON.h"

#include "engine/CCText.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{
// Positions, health and times from the server become floats: infinity, NaN ("nan" and "inf"
// read as text) or a value beyond a float's range would spread through every sum they enter.
bool fitsFloat(double number)
{
    return std::isfinite(number) && std::fabs(number) <= FLT_MAX;
}
} // namespace

bool ServerJSON::valueAsText(const json_t *value, CCText &text)
{
    if (!value)
    {
        return false;
    }
    switch (json_typeof(value))
    {
    case JSON_STRING:
        text.setBytes(json_string_value(value), static_cast<int>(json_string_length(value)));
        return true;
    case JSON_INTEGER:
        text.set("");
        text.appendInt64(static_cast<long long>(json_integer_value(value)));
        return true;
    case JSON_REAL:
        // Tested before text is touched, so that a failure keeps the old contents.
        if (!fitsFloat(json_real_value(value)))
        {
            return false;
        }
        text.set("");
        text.appendFloat(static_cast<float>(json_real_value(value)));
        return true;
    case JSON_TRUE:
        text.set("true");
        return true;
    case JSON_FALSE:
        text.set("false");
        return true;
    default:
        return false;
    }
}

bool ServerJSON::keyAsText(const json_t *object, const char *key, CCText &text)
{
    return valueAsText(json_object_get(object, key), text);
}

float ServerJSON::keyAsNumber(const json_t *object, const char *key)
{
    const json_t *value = json_object_get(object, key);
    double number = -1.0;
    if (json_is_string(value))
    {
        // Text without a leading number gives 0, not -1, and "12abc" gives 12.
        number = std::atof(json_string_value(value));
    }
    else if (json_is_number(value))
    {
        number = json_number_value(value);
    }
    // The range is checked on the double, before narrowing.
    return fitsFloat(number) ? static_cast<float>(number) : -1.0f;
}

int ServerJSON::keyAsInteger(const json_t *object, const char *key)
{
    const json_t *value = json_object_get(object, key);
    if (json_is_integer(value))
    {
        const json_int_t number = json_integer_value(value);
        // Out-of-range numbers from the server must not wrap into plausible values.
        if (number < INT_MIN || number > INT_MAX)
        {
            return -1;
        }
        return static_cast<int>(number);
    }
    if (json_is_string(value))
    {
        // Reading stops at the first character that is no digit: "12.7" gives 12 and "abc" gives
        // 0.
        const long number = std::strtol(json_string_value(value), nullptr, 10);
        return number < INT_MIN || number > INT_MAX ? -1 : static_cast<int>(number);
    }
    // Reals end here too: 12.0 gives -1.
    return -1;
}
