#pragma once

#include <jansson.h>

class CCText;

// How the server's JSON values are read, leniently: a value of an unexpected type falls back
// instead of rejecting the message.
class ServerJSON
{
public:
    // A string as it is, an integer in decimal, a real in "%f" form, true and false as words.
    // Any other value (or none, or a real beyond a float's range) leaves text unchanged and
    // returns false.
    static bool valueAsText(const json_t *value, CCText &text);
    static bool keyAsText(const json_t *object, const char *key, CCText &text);
    // A string through atof, an integer or real as it is; anything else, and anything that is
    // no finite float (1e300, "nan", "inf"), -1.0.
    static float keyAsNumber(const json_t *object, const char *key);
    // An integer as it is, a string as a decimal integer; anything else -1.
    static int keyAsInteger(const json_t *object, const char *key);
};
