/*
 * Turns loosely typed JSON values into the text and numbers a leaderboard entry holds. Both
 * readers look a key up only in an object, treat everything else as a missing value, and pick the
 * conversion by the JSON type they find. They share no state, so they can be called in any order.
 */
#include "frontend/LeaderboardEntry.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

bool LeaderboardEntry::readText(const json_t *object, const char *key, CCText &out)
{
    const json_t *value = json_is_object(object) ? json_object_get(object, key) : nullptr;
    if (json_is_string(value))
    {
        out.setBytes(json_string_value(value), static_cast<int>(json_string_length(value)));
    }
    else if (json_is_integer(value))
    {
        out.clear();
        out.appendInt64(json_integer_value(value));
    }
    else if (json_is_real(value))
    {
        out.clear();
        out.appendFloat(static_cast<float>(json_real_value(value)));
    }
    else if (json_is_true(value))
    {
        out.set("true");
    }
    else if (json_is_false(value))
    {
        out.set("false");
    }
    else
    {
        return false;
    }
    return true;
}

int LeaderboardEntry::readCount(const json_t *object, const char *key)
{
    const json_t *value = json_is_object(object) ? json_object_get(object, key) : nullptr;
    long long count = -1;
    if (json_is_integer(value))
    {
        count = json_integer_value(value);
    }
    else if (json_is_string(value))
    {
        const char *text = json_string_value(value);
        char *end = nullptr;
        errno = 0;
        const long long parsed = std::strtoll(text, &end, 10);
        // Needs at least one digit, nothing after the number and no overflow: "12" gives 12, while
        // "", "12a" and a value too big for long long keep -1.
        if (end != text && *end == '\0' && errno == 0)
        {
            count = parsed;
        }
    }
    // Counts that do not fit are as unreadable as any other value.
    if (count < INT_MIN || count > INT_MAX)
    {
        return -1;
    }
    return static_cast<int>(count);
}
