#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A triangle list with its repeated corners merged: each distinct (position, texture
// coordinate, normal) once, and three indices a triangle in the list's own order. The
// rasteriser then shades a shared corner once instead of once for every triangle that meets
// there, and draws the same triangles in the same order, so the picture does not change.
struct CCIndexedMesh
{
    std::vector<float> positions; // 3 per distinct corner
    std::vector<float> uvs;       // 2 per distinct corner
    std::vector<float> normals;   // 3 per distinct corner
    std::vector<std::uint32_t> indices;

    // Corners compare by their bits, so that only exact repeats merge. Null when the list
    // repeats no corner (nothing to gain).
    static std::shared_ptr<const CCIndexedMesh> merge(const float *positions, const float *uvs, const float *normals,
                                                      unsigned vertexCount);
};
