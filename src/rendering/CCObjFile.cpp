#include "rendering/CCObjFile.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace
{
bool startsWith(const char *p, const char *end, const char *prefix)
{
    const std::size_t n = std::strlen(prefix);
    return std::size_t(end - p) >= n && std::memcmp(p, prefix, n) == 0;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads one float the way "%f" would, but independent of the C locale (Qt sets it from the
// environment, and a decimal comma must not change how models load).
bool readFloat(const char *&p, const char *end, float &out)
{
    while (p < end && isBlank(*p))
    {
        ++p;
    }
    if (p < end && *p == '+')
    {
        ++p;
    }
    const auto result = std::from_chars(p, end, out);
    if (result.ec != std::errc() || !std::isfinite(out))
    {
        return false;
    }
    p = result.ptr;
    return true;
}

// A 1-based index as written in a face; a missing, signed or overflowing number fails.
bool readIndex(const char *&p, const char *end, long &out)
{
    if (p >= end || *p < '0' || *p > '9')
    {
        return false;
    }
    const auto result = std::from_chars(p, end, out);
    if (result.ec != std::errc() || out < 1 || out > 0x7fffffffL)
    {
        return false;
    }
    p = result.ptr;
    return true;
}

bool readFloats(const char *p, const char *end, float *out, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (!readFloat(p, end, out[i]))
        {
            return false;
        }
    }
    return true;
}

// One corner token [p, end) in the form parseFace() expects: v/t/n, v/t (or v/t/), or v//n.
bool readCorner(const char *p, const char *end, bool hasTex, bool hasNormals, long &v, long &t, long &n)
{
    bool ok = readIndex(p, end, v) && p < end && *p++ == '/';
    if (ok && hasTex)
    {
        ok = readIndex(p, end, t);
        if (ok && hasNormals)
        {
            ok = p < end && *p++ == '/' && readIndex(p, end, n) && p == end;
        }
        else if (ok && p < end)
        {
            // "%d/%d/" stops after the second slash: whatever follows it is not read.
            ok = *p == '/';
        }
    }
    else if (ok)
    {
        ok = p < end && *p++ == '/' && readIndex(p, end, n) && p == end;
    }
    return ok;
}
} // namespace

bool CCObjFile::fail(int lineNumber, const char *what)
{
    errorText = "line " + std::to_string(lineNumber) + ": " + what;
    return false;
}

bool CCObjFile::parse(const char *text, std::size_t length)
{
    positions.clear();
    texCoords.clear();
    normals.clear();
    corners.clear();
    faceSizes.clear();
    errorText.clear();
    triangulatedVertices = 0;
    if (!text)
    {
        errorText = "no text";
        return false;
    }
    const char *end = text + length;
    reserveFor(text, end);

    int lineNumber = 0;
    for (const char *line = text; line < end;)
    {
        ++lineNumber;
        const char *lineEnd = static_cast<const char *>(std::memchr(line, '\n', std::size_t(end - line)));
        if (!lineEnd)
        {
            lineEnd = end;
        }
        if (!parseLine(line, lineEnd, lineNumber))
        {
            return false;
        }
        line = lineEnd + 1;
    }
    return checkIndices();
}

void CCObjFile::reserveFor(const char *text, const char *end)
{
    std::size_t vertexLines = 0, texLines = 0, normalLines = 0, faceLines = 0;
    for (const char *line = text; line < end;)
    {
        const char *lineEnd = static_cast<const char *>(std::memchr(line, '\n', std::size_t(end - line)));
        if (!lineEnd)
        {
            lineEnd = end;
        }
        if (startsWith(line, lineEnd, "vn "))
        {
            ++normalLines;
        }
        else if (startsWith(line, lineEnd, "vt "))
        {
            ++texLines;
        }
        else if (startsWith(line, lineEnd, "v "))
        {
            ++vertexLines;
        }
        else if (startsWith(line, lineEnd, "f "))
        {
            ++faceLines;
        }
        line = lineEnd + 1;
    }
    positions.reserve(vertexLines * 3);
    texCoords.reserve(texLines * 2);
    normals.reserve(normalLines * 3);
    faceSizes.reserve(faceLines);
}

bool CCObjFile::parseLine(const char *line, const char *end, int lineNumber)
{
    float values[3];
    if (startsWith(line, end, "vn "))
    {
        if (!readFloats(line + 2, end, values, 3))
        {
            return fail(lineNumber, "a normal needs three numbers");
        }
        normals.insert(normals.end(), values, values + 3);
    }
    else if (startsWith(line, end, "vt "))
    {
        if (!readFloats(line + 2, end, values, 2))
        {
            return fail(lineNumber, "a texture coordinate needs two numbers");
        }
        texCoords.insert(texCoords.end(), values, values + 2);
    }
    else if (startsWith(line, end, "v "))
    {
        if (!readFloats(line + 1, end, values, 3))
        {
            return fail(lineNumber, "a vertex needs three numbers");
        }
        positions.insert(positions.end(), values, values + 3);
    }
    else if (startsWith(line, end, "f "))
    {
        return parseFace(line + 2, end, lineNumber);
    }
    return true;
}

// Corners are written v/t/n when the file so far has both texture coordinates and normals,
// v/t (or v/t/, a trailing normal ignored) with texture coordinates only, v//n with normals
// only. Files without either kind are not models this loader draws.
bool CCObjFile::parseFace(const char *p, const char *end, int lineNumber)
{
    const bool hasTex = !texCoords.empty();
    const bool hasNormals = !normals.empty();
    if (!hasTex && !hasNormals)
    {
        return fail(lineNumber, "faces need texture or normal indices");
    }
    int count = 0;
    while (true)
    {
        while (p < end && isBlank(*p))
        {
            ++p;
        }
        if (p >= end)
        {
            break;
        }
        const char *tokenEnd = p;
        while (tokenEnd < end && !isBlank(*tokenEnd))
        {
            ++tokenEnd;
        }

        long v = 0, t = 0, n = 0;
        if (!readCorner(p, tokenEnd, hasTex, hasNormals, v, t, n))
        {
            return fail(lineNumber, hasTex && hasNormals ? "face corners must be written v/t/n"
                                    : hasTex             ? "face corners must be written v/t"
                                                         : "face corners must be written v//n");
        }
        ++count;
        // Checked per corner, so a huge face is refused before its corners pile up.
        if (count >= 3 && triangulatedVertices + 3 * std::size_t(count - 2) > maxMeshVertices)
        {
            return fail(lineNumber, "the mesh is too large");
        }
        corners.push_back(Corner{int(v - 1), hasTex ? int(t - 1) : -1, hasNormals && n > 0 ? int(n - 1) : -1});
        p = tokenEnd;
    }
    if (count >= 3)
    {
        triangulatedVertices += 3 * std::size_t(count - 2);
    }
    faceSizes.push_back(count);
    return true;
}

// Faces may name vertices that come later in the file, so the bounds are checked once every
// line has been read. A texture index past the coordinates is dropped, not fatal: the corner
// simply gets no coordinate from the file.
bool CCObjFile::checkIndices()
{
    const long vertexCount = long(positions.size() / 3);
    const long texCount = long(texCoords.size() / 2);
    const long normalCount = long(normals.size() / 3);
    for (Corner &corner : corners)
    {
        if (corner.vertex >= vertexCount)
        {
            errorText = "a face names vertex " + std::to_string(corner.vertex + 1) + " of " +
                        std::to_string(vertexCount);
            return false;
        }
        if (corner.normal >= normalCount)
        {
            errorText = "a face names normal " + std::to_string(corner.normal + 1) + " of " +
                        std::to_string(normalCount);
            return false;
        }
        if (corner.texture >= texCount)
        {
            corner.texture = -1;
        }
    }
    return true;
}
