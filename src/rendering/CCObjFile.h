#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The contents of one Wavefront OBJ text: positions, texture coordinates, normals and the
// faces' corners as 0-based indices. parse() accepts only what it can read completely and
// within bounds; anything else (a malformed number, an index outside its array, a face without
// texture or normal indices, a mesh too large to allocate) fails with a reason in error().
class CCObjFile
{
public:
    struct Corner
    {
        int vertex;
        int texture; // -1 when the face gives none, or names one the file does not have
        int normal;  // -1 when the face gives none
    };

    // Upper bound on the triangulated vertex count of one mesh (about 5.6 million triangles).
    static constexpr std::size_t maxMeshVertices = std::size_t(1) << 24;

    std::vector<float> positions; // 3 per vertex
    std::vector<float> texCoords; // 2 per coordinate, as in the file
    std::vector<float> normals;   // 3 per normal
    std::vector<Corner> corners;  // every face's corners, face after face
    std::vector<int> faceSizes;   // corners per face, in file order

    bool parse(const char *text, std::size_t length);
    // Vertices after fan triangulation: 3 x (n - 2) per face of n >= 3 corners.
    std::size_t triangulatedVertexCount() const { return triangulatedVertices; }
    const std::string &error() const { return errorText; }

private:
    // Counts the kinds of lines so that the arrays are allocated once.
    void reserveFor(const char *text, const char *end);
    bool parseLine(const char *line, const char *end, int lineNumber);
    bool parseFace(const char *p, const char *end, int lineNumber);
    bool fail(int lineNumber, const char *what);
    bool checkIndices();

    std::size_t triangulatedVertices = 0;
    std::string errorText;
};
