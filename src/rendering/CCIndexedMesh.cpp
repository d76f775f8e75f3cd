/*
 * Hashes the raw bits of each corner's eight floats to find repeats in a flat triangle list. One
 * pass looks each corner up in a map from bits to output slot. A new corner is appended to the
 * output arrays, and new or old, its slot goes into the index list.
 */
#include "rendering/CCIndexedMesh.h"

#include <array>
#include <cstring>
#include <unordered_map>

namespace
{
using CornerBits = std::array<std::uint32_t, 8>;

struct CornerHash
{
    std::size_t operator()(const CornerBits &bits) const
    {
        std::size_t hash = 1469598103934665603ull;
        for (const std::uint32_t word : bits)
        {
            // The xor comes before the multiply so that word order counts: the same values in
            // different slots rarely hash alike.
            hash = (hash ^ word) * 1099511628211ull;
        }
        return hash;
    }
};
} // namespace

std::shared_ptr<const CCIndexedMesh> CCIndexedMesh::merge(const float *positions, const float *uvs,
                                                          const float *normals, unsigned vertexCount)
{
    if (!positions || !uvs || vertexCount == 0)
    {
        return nullptr;
    }
    auto mesh = std::make_shared<CCIndexedMesh>();
    std::unordered_map<CornerBits, std::uint32_t, CornerHash> seen;
    seen.reserve(vertexCount);
    mesh->indices.reserve(vertexCount);
    for (unsigned i = 0; i < vertexCount; ++i)
    {
        // Zeroed so that, without normals, the last three words match for every corner and
        // position and texture coordinate decide alone.
        CornerBits bits{};
        std::memcpy(bits.data(), positions + std::size_t(i) * 3, 3 * sizeof(float));
        std::memcpy(bits.data() + 3, uvs + std::size_t(i) * 2, 2 * sizeof(float));
        if (normals)
        {
            std::memcpy(bits.data() + 5, normals + std::size_t(i) * 3, 3 * sizeof(float));
        }
        // The size is read before the insertion, so a new corner gets the next free slot, while a
        // repeat gets its first one back. Corners A B C C B D give indices 0 1 2 2 1 3.
        const auto found = seen.emplace(bits, std::uint32_t(seen.size()));
        if (found.second)
        {
            mesh->positions.insert(mesh->positions.end(), positions + std::size_t(i) * 3,
                                   positions + std::size_t(i) * 3 + 3);
            mesh->uvs.insert(mesh->uvs.end(), uvs + std::size_t(i) * 2, uvs + std::size_t(i) * 2 + 2);
            if (normals)
            {
                mesh->normals.insert(mesh->normals.end(), normals + std::size_t(i) * 3,
                                     normals + std::size_t(i) * 3 + 3);
            }
        }
        mesh->indices.push_back(found.first->second);
    }
    if (seen.size() == vertexCount)
    {
        return nullptr;
    }
    return mesh;
}
