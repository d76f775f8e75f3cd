#pragma once

#include <jansson.h>

class CCText;

// How the server's JSON values are read, leniently: a value of an unexpected type falls back
// instead of rejecting the message.
class ServerJSON
{
public:
    // A string as it is, an integer in decimal, a real in "%f" form, true and false as words.
    // Any other value (or none) leaves text unchanged and returns false.
    static bool valueAsText(const json_t *value, CCText &text);
    static bool keyAsText(const json_t *object, const char *key, CCText &text);
    // A string through atof, an integer or real as it is; anything else -1.0.
    static float keyAsNumber(const json_t *object, const char *key);
    // An integer as it is, a string as a decimal integer; anything else -1.
    static int keyAsInteger(const json_t *object, const char *key);
};
