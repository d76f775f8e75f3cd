#pragma once

#include "engine/CCTypedList.h"

// Growable byte string owning a zero-terminated heap buffer. A text that was never set has no
// buffer (length 0, capacity 0); once set it holds at least 32 bytes. Copied only through
// set/assign; moves hand the buffer over.
class CCText
{
public:
    int length = 0;
    char *buffer = nullptr;
    int capacity = 0;

    CCText() = default;
    explicit CCText(int reserveLength);
    CCText(const char *text);
    ~CCText();
    CCText(const CCText &) = delete;
    CCText &operator=(const CCText &) = delete;
    CCText(CCText &&other) noexcept;
    CCText &operator=(CCText &&other) noexcept;

    // Makes room for n bytes plus the terminating zero. Without keepContents the text is empty
    // afterwards when the buffer had to grow.
    void reserve(int n, bool keepContents);
    void set(const char *text);
    void clear() { set(""); }
    void assign(const CCText &other);
    void append(const char *text);
    void append(const CCText &other) { append(other.buffer); }
    void appendFloat(float value);     // "%f"
    void appendInt64(long long value); // "%lld"
    void appendInt(int value);         // "%i"
    void appendChar(char value);       // "%c"

    // Length n with a zero at index n. Growing drops the old contents; 0 frees the buffer.
    void setLength(int n);
    // Copies n bytes, which may contain zeros (downloaded data).
    void setBytes(const char *data, int n);
    void truncate(int n);
    // Drops a four-character extension such as ".png".
    void stripLast4();
    void replaceChar(char from, char to);
    void toLower();

    // Destructive: every separator found gets its first byte overwritten with zero, and the
    // entries point into this text's buffer (valid until the text changes). The first entry
    // is the buffer start; each separator adds the text behind it, even when empty.
    CCTypedList<char> split(const char *separator, bool firstOnly = false);

    void beforeFirst(const char *other, const char *separator);
    // Leaves this unchanged when other does not contain the separator.
    void afterFirst(const char *other, const char *separator);
    void between(const char *other, const char *startMarker, const char *endMarker);
    // Keeps the part before the first startMarker and the part after the endMarker that follows
    // it; anything behind a second startMarker is dropped.
    void removeBetween(const char *startMarker, const char *endMarker);
    void spliceAt(const char *marker, const char *insert);
    void replaceAll(const char *pattern, const char *replacement);
    void removeAll(const char *pattern);
    void lastPathComponent();
    void lastWord(const char *text);

    bool isEmpty() const { return length == 0; }
    // The contents as a C string; "" for a text that was never set, so never null.
    const char *cString() const { return buffer ? buffer : ""; }
    bool contains(const char *part) const { return contains(buffer, part); }
    bool startsWith(const char *part) const { return startsWith(buffer, part); }

    // Zero-terminated string comparisons; a null argument never matches.
    static bool equals(const char *a, const char *b);
    static bool contains(const char *text, const char *part);
    static bool startsWith(const char *text, const char *part);

    CCText &operator=(const char *text)
    {
        set(text);
        return *this;
    }
    CCText &operator+=(const char *text)
    {
        append(text);
        return *this;
    }
    CCText &operator+=(const CCText &other)
    {
        append(other.buffer);
        return *this;
    }

    // An empty text is neither equal to nor different from any string.
    bool operator==(const char *other) const;
    bool operator!=(const char *other) const;
    bool operator==(const CCText &other) const { return *this == other.buffer; }
    bool operator!=(const CCText &other) const { return *this != other.buffer; }

private:
    void freeBuffer();
};
