/*
 * Keeps a zero-terminated byte string in a heap buffer it owns and builds searching and cutting on
 * top of that. Text goes in through set() or append(), which size the buffer with reserve();
 * setLength() and setBytes() serve data that may hold zeros. The cutting methods copy their input
 * into a scratch text, let split() chop up the copy and then store the piece they want, so an
 * argument may point into the text being changed.
 */
#include "engine/CCText.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

CCText::CCText(int reserveLength)
{
    reserve(reserveLength, false);
}

CCText::CCText(const char *text)
{
    set(text);
}

CCText::~CCText()
{
    delete[] buffer;
}

CCText::CCText(CCText &&other) noexcept : length(other.length), buffer(other.buffer), capacity(other.capacity)
{
    other.length = 0;
    other.buffer = nullptr;
    other.capacity = 0;
}

CCText &CCText::operator=(CCText &&other) noexcept
{
    if (this != &other)
    {
        delete[] buffer;
        length = other.length;
        buffer = other.buffer;
        capacity = other.capacity;
        other.length = 0;
        other.buffer = nullptr;
        other.capacity = 0;
    }
    return *this;
}

void CCText::freeBuffer()
{
    delete[] buffer;
    buffer = nullptr;
    length = 0;
    capacity = 0;
}

void CCText::reserve(int n, bool keepContents)
{
    // With enough room nothing happens at all: contents and length survive even when keepContents
    // is false.
    if (n < 0 || capacity >= n + 1)
    {
        return;
    }
    // The trailing () zero-fills the block, so the text copied below is terminated without writing
    // a zero.
    char *grown = new char[n + 1]();
    if (keepContents && buffer)
    {
        std::memcpy(grown, buffer, length);
    }
    else
    {
        length = 0;
    }
    delete[] buffer;
    buffer = grown;
    capacity = n + 1;
}

void CCText::set(const char *text)
{
    // Null leaves the old text in place; clearing takes an empty string.
    if (!text)
    {
        return;
    }
    const int textLength = static_cast<int>(std::strlen(text));
    // A text inside our own buffer fits already, so reserve() will not free it; memmove
    // covers the overlap.
    reserve(textLength > 31 ? textLength : 31, false);
    std::memmove(buffer, text, textLength);
    buffer[textLength] = 0;
    length = textLength;
}

void CCText::assign(const CCText &other)
{
    if (&other == this)
    {
        return;
    }
    // set() stops at the first zero byte, so binary data is not copied in full. A source that was
    // never set frees this buffer too.
    if (other.buffer)
    {
        set(other.buffer);
    }
    else
    {
        freeBuffer();
    }
}

void CCText::append(const char *text)
{
    if (!text)
    {
        return;
    }
    if (length == 0)
    {
        set(text);
        return;
    }
    const int textLength = static_cast<int>(std::strlen(text));
    if (buffer && text >= buffer && text < buffer + capacity)
    {
        // Appending a piece of ourselves: copy it out before the buffer may move.
        CCText copy(text);
        // The copy lies outside our buffer, so this nested call takes the plain path below.
        append(copy.buffer);
        return;
    }
    reserve(length + textLength, true);
    std::memcpy(buffer + length, text, textLength);
    length += textLength;
    buffer[length] = 0;
}

void CCText::appendFloat(float value)
{
    char formatted[64];
    std::snprintf(formatted, sizeof(formatted), "%f", static_cast<double>(value));
    append(formatted);
}

void CCText::appendInt64(long long value)
{
    char formatted[32];
    std::snprintf(formatted, sizeof(formatted), "%lld", value);
    append(formatted);
}

void CCText::appendInt(int value)
{
    char formatted[16];
    std::snprintf(formatted, sizeof(formatted), "%i", value);
    append(formatted);
}

void CCText::appendChar(char value)
{
    char formatted[2] = {value, 0};
    append(formatted);
}

void CCText::setLength(int n)
{
    if (n <= 0)
    {
        freeBuffer();
        return;
    }
    if (capacity < n + 1)
    {
        delete[] buffer;
        // Rounds up to a multiple of 32 that exceeds n, leaving room for the terminator: 31 gives
        // 32, 32 gives 64.
        capacity = (n / 32 + 1) * 32;
        buffer = new char[capacity]();
    }
    length = n;
    buffer[n] = 0;
}

// data must lie outside this buffer, because setLength() may free it before the copy. With null
// data the length is still set.
void CCText::setBytes(const char *data, int n)
{
    setLength(n);
    if (n > 0 && data)
    {
        std::memcpy(buffer, data, n);
    }
}

void CCText::truncate(int n)
{
    if (n >= 0 && n < length)
    {
        length = n;
        buffer[n] = 0;
    }
}

void CCText::stripLast4()
{
    if (!buffer)
    {
        return;
    }
    length = length > 4 ? length - 4 : 0;
    buffer[length] = 0;
}

void CCText::replaceChar(char from, char to)
{
    for (int i = 0; i < length; ++i)
    {
        if (buffer[i] == from)
        {
            buffer[i] = to;
        }
    }
}

void CCText::toLower()
{
    for (int i = 0; i < length; ++i)
    {
        // tolower() is undefined for most negative values, which bytes above 127 would be where
        // char is signed.
        buffer[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(buffer[i])));
    }
}

// length keeps its old value, though C string readers now stop at the first cut. Splitting "a,,b"
// at "," yields "a", "" and "b".
CCTypedList<char> CCText::split(const char *separator, bool firstOnly)
{
    CCTypedList<char> pieces;
    if (!buffer)
    {
        return pieces;
    }
    pieces.add(buffer);
    // An empty separator would match everywhere without advancing.
    if (!separator || !*separator)
    {
        return pieces;
    }
    const size_t separatorLength = std::strlen(separator);
    char *found = buffer;
    while ((found = std::strstr(found, separator)) != nullptr)
    {
        *found = 0;
        found += separatorLength;
        pieces.add(found);
        if (firstOnly)
        {
            break;
        }
    }
    return pieces;
}

// Without a match the whole of other is stored, because split() then returns just the start of the
// copy.
void CCText::beforeFirst(const char *other, const char *separator)
{
    if (!other)
    {
        return;
    }
    CCText source(other);
    CCTypedList<char> pieces = source.split(separator, true);
    set(pieces.get(0));
}

void CCText::afterFirst(const char *other, const char *separator)
{
    // contains() has already ruled out a null separator when *separator is read; an empty one
    // would give no second piece.
    if (!contains(other, separator) || !*separator)
    {
        return;
    }
    CCText source(other);
    CCTypedList<char> pieces = source.split(separator, true);
    set(pieces.get(1));
}

void CCText::between(const char *other, const char *startMarker, const char *endMarker)
{
    if (!other)
    {
        return;
    }
    CCText part(other);
    // A missing start marker leaves part whole, so the result then begins at the start of other; a
    // missing end marker keeps the rest. "a[b]c" with "[" and "]" gives "b".
    part.afterFirst(part.buffer, startMarker);
    part.beforeFirst(part.buffer, endMarker);
    assign(part);
}

void CCText::removeBetween(const char *startMarker, const char *endMarker)
{
    if (!buffer)
    {
        return;
    }
    CCText source(buffer);
    CCTypedList<char> pieces = source.split(startMarker);
    if (pieces.count() < 2)
    {
        return;
    }
    CCText result(pieces.get(0));
    CCText tail;
    // Without an endMarker in the second piece, tail stays unset and append() ignores its null
    // buffer, so everything from startMarker on is dropped. "a(x)b" with "(" and ")" gives "ab".
    tail.afterFirst(pieces.get(1), endMarker);
    result.append(tail.buffer);
    *this = std::move(result);
}

void CCText::spliceAt(const char *marker, const char *insert)
{
    if (!buffer || !marker || !insert)
    {
        return;
    }
    CCText result;
    result.beforeFirst(buffer, marker);
    result.append(marker);
    result.append(insert);
    if (*insert && contains(buffer, insert))
    {
        CCText rest;
        rest.afterFirst(buffer, insert);
        result.append(rest.buffer);
    }
    else
    {
        result.append(buffer);
    }
    *this = std::move(result);
}

void CCText::replaceAll(const char *pattern, const char *replacement)
{
    if (!buffer || !pattern || !*pattern || !replacement)
    {
        return;
    }
    CCText source(buffer);
    CCTypedList<char> pieces = source.split(pattern);
    CCText result("");
    // Replacements go between the pieces and are not searched again: "a-b" with "-" turned into
    // "--" ends as "a--b".
    for (int i = 0; i < pieces.count(); ++i)
    {
        if (i > 0)
        {
            result.append(replacement);
        }
        result.append(pieces.get(i));
    }
    *this = std::move(result);
}

void CCText::removeAll(const char *pattern)
{
    if (pattern && *pattern && contains(buffer, pattern))
    {
        replaceAll(pattern, "");
    }
}

void CCText::lastPathComponent()
{
    if (!buffer)
    {
        return;
    }
    CCText source(buffer);
    CCTypedList<char> pieces = source.split("/");
    // "a/b.png" becomes "b.png", "a/" becomes empty, and a text without a slash stays as it is.
    if (pieces.count() > 1)
    {
        set(pieces.get(pieces.count() - 1));
    }
}

void CCText::lastWord(const char *text)
{
    if (!text)
    {
        return;
    }
    CCText source(text);
    CCTypedList<char> pieces = source.split(" ");
    set(pieces.get(pieces.count() - 1));
}

bool CCText::equals(const char *a, const char *b)
{
    return a && b && std::strcmp(a, b) == 0;
}

bool CCText::contains(const char *text, const char *part)
{
    return text && part && std::strstr(text, part) != nullptr;
}

bool CCText::startsWith(const char *text, const char *part)
{
    // strstr() returns the first match, which is the start of text exactly when part is a prefix;
    // an empty part matches too.
    return text && part && std::strstr(text, part) == text;
}

bool CCText::operator==(const char *other) const
{
    // The length test comes first because a text that was never set has a null buffer.
    return length > 0 && other && std::strcmp(buffer, other) == 0;
}

bool CCText::operator!=(const char *other) const
{
    return length > 0 && (!other || std::strcmp(buffer, other) != 0);
}
