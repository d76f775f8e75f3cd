#include "engine/CCJSString.h"

#include "engine/CCText.h"

#include <string>

namespace
{
const char hexDigits[] = "0123456789ABCDEF";

void appendUnicodeEscape(std::string &out, unsigned int code)
{
    out += "\\u";
    out += hexDigits[(code >> 12) & 0xF];
    out += hexDigits[(code >> 8) & 0xF];
    out += hexDigits[(code >> 4) & 0xF];
    out += hexDigits[code & 0xF];
}
} // namespace

void CCJSString::appendLiteral(CCText &script, const char *value)
{
    // Built in a std::string first: CCText grows to the exact size, which is quadratic per byte.
    std::string out;
    out += '"';
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(value ? value : "");
    for (int i = 0; bytes[i] != 0; ++i)
    {
        const unsigned char c = bytes[i];
        switch (c)
        {
        case '\\':
            out += "\\\\";
            continue;
        case '"':
            out += "\\\"";
            continue;
        case '\'':
            out += "\\'";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        // Other control characters, DEL, and the angle brackets that could form "</script>" or
        // "<!--" when a script ends up inside a page.
        if (c < 0x20 || c == 0x7F || c == '<' || c == '>')
        {
            appendUnicodeEscape(out, c);
            continue;
        }
        // U+2028 and U+2029 (E2 80 A8 / E2 80 A9) are line ends inside older JavaScript literals.
        if (c == 0xE2 && bytes[i + 1] == 0x80 && (bytes[i + 2] == 0xA8 || bytes[i + 2] == 0xA9))
        {
            appendUnicodeEscape(out, bytes[i + 2] == 0xA8 ? 0x2028 : 0x2029);
            i += 2;
            continue;
        }
        out += static_cast<char>(c);
    }
    out += '"';
    script.append(out.c_str());
}
