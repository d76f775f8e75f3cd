#include "rendering/CCObjFile.h"
#include "engine/CCApplicationRoot.h"
#include "rendering/CCIndexedMesh.h"
#include "rendering/CCModelObj.h"
#include "rendering/CCPrimitiveObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace
{
// The root path is set through a free function and so outlives a single test; setting and clearing
// it around each one keeps tests outside the fixture from resolving names against the data
// directory.
class ObjFixtureRoot : public ::testing::Test
{
protected:
    void SetUp() override { setApplicationRootPath(KORVELIN_TEST_DATA_DIR "/"); }
    void TearDown() override { setApplicationRootPath(nullptr); }
};

// Returns only the verdict; the caller keeps the file object to look at error() or the parsed
// arrays.
bool parses(const std::string &text, CCObjFile &file)
{
    return file.parse(text.data(), text.size());
}
} // namespace

TEST_F(ObjFixtureRoot, QuadBecomesTwoFanTrianglesWithFlippedV)
{
    CCPrimitiveObj quad;
    ASSERT_TRUE(quad.load("quad_vtn.obj", ResourcePackage));
    // A fan over n corners gives 3 * (n - 2) vertices, so 4 corners give 6. The assertion stops
    // the test before the loops index arrays of another length.
    ASSERT_EQ(quad.vertexCount, 6u);
    // Triangles (1, 2, 3) and (1, 3, 4) of the file's vertices.
    const float expected[6][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 0, 0}, {2, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < 6; ++i)
    {
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(quad.vertices[i * 3 + k], expected[i][k]) << "vertex " << i;
        }
        EXPECT_EQ(quad.normals[i * 3 + 2], 1.0f);
    }
    // vt 0.25 0.25 becomes (0.25, 0.75).
    EXPECT_EQ(quad.textureCoordinates[0], 0.25f);
    // U and V are both 0.25 in the file, so the differing results show that V alone is flipped, as
    // 1 - 0.25.
    EXPECT_EQ(quad.textureCoordinates[1], 0.75f);
    EXPECT_EQ(quad.size.x, 2.0f);
    EXPECT_EQ(quad.size.y, 1.0f);
    EXPECT_EQ(quad.size.z, 0.0f);

    // The origin is the middle of the bounds: (0, 0, 0) to (2, 1, 0) gives (1, 0.5, 0). Moving
    // subtracts it from the vertices and bounds, so min.x becomes 0 - 1 and max.y 1 - 0.5, while
    // the size stays.
    const CCVector3 origin = quad.getOrigin();
    EXPECT_EQ(origin.x, 1.0f);
    EXPECT_EQ(origin.y, 0.5f);
    quad.moveVerticesToOrigin();
    EXPECT_EQ(quad.min.x, -1.0f);
    EXPECT_EQ(quad.max.y, 0.5f);
    EXPECT_EQ(quad.size.x, 2.0f);
    EXPECT_EQ(quad.vertices[3], 1.0f); // (2, 0, 0) moved to (1, -0.5, 0)
    EXPECT_EQ(quad.vertices[4], -0.5f);
    quad.destruct();
}

TEST_F(ObjFixtureRoot, CornerFormatsFollowWhatTheFileHas)
{
    CCPrimitiveObj normalsOnly;
    ASSERT_TRUE(normalsOnly.load("tri_vn.obj", ResourcePackage));
    ASSERT_EQ(normalsOnly.vertexCount, 3u);
    EXPECT_EQ(normalsOnly.normals[1], 1.0f); // corner 1 uses normal 1 (0, 1, 0)
    EXPECT_EQ(normalsOnly.normals[3], 1.0f); // corner 2 uses normal 2 (1, 0, 0)
    EXPECT_EQ(normalsOnly.textureCoordinates[0], 0.0f);
    normalsOnly.destruct();

    // Texture-only corners, "v/t" and "v/t/", Windows line ends; the third corner names a
    // texture coordinate the file lacks and gets none.
    CCPrimitiveObj textured;
    ASSERT_TRUE(textured.load("tri_vt_crlf.obj", ResourcePackage));
    ASSERT_EQ(textured.vertexCount, 3u);
    // Two floats per vertex: elements 2 and 3 belong to the second corner, 4 and 5 to the third. A
    // corner without a coordinate gets plain (0, 0); its V is not flipped to 1.
    EXPECT_EQ(textured.textureCoordinates[2], 1.0f);
    EXPECT_EQ(textured.textureCoordinates[3], 1.0f);
    EXPECT_EQ(textured.textureCoordinates[4], 0.0f);
    EXPECT_EQ(textured.textureCoordinates[5], 0.0f);
    textured.destruct();
}

TEST_F(ObjFixtureRoot, MalformedFilesAreRejected)
{
    for (const char *name : {"no_slashes.obj", "index_out_of_range.obj", "missing.obj"})
    {
        CCPrimitiveObj primitive;
        EXPECT_FALSE(primitive.load(name, ResourcePackage)) << name;
        primitive.destruct();
        EXPECT_EQ(CCModelObj::loadObjModel(name, ResourcePackage, false), nullptr) << name;
    }
}

TEST(CCObjFile, RejectsWhatItCannotReadSafely)
{
    // Three positions but one texture coordinate and one normal, so in the cases below 4 is the
    // first bad vertex index and 2 the first bad normal index.
    const std::string header = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n";
    struct Case
    {
        const char *name;
        std::string text;
    };
    // In the bad-number cases the faces name only index 1, which would exist if the number were
    // accepted. A normal index past the end is an error, unlike a texture index past the end,
    // which is dropped.
    const Case cases[] = {
        {"malformed vertex number", "v 0 x 0\nvt 0 0\nf 1/1 1/1 1/1\n"},
        {"vertex with two numbers", "v 0 0\nvt 0 0\nf 1/1 1/1 1/1\n"},
        {"texture coordinate with one number", "v 0 0 0\nvt 0\nf 1/1 1/1 1/1\n"},
        {"not-a-number vertex", "v nan 0 0\nvt 0 0\nf 1/1 1/1 1/1\n"},
        {"overflowing float", "v 1e999 0 0\nvt 0 0\nf 1/1 1/1 1/1\n"},
        {"vertex index past the end", header + "f 1/1/1 2/1/1 4/1/1\n"},
        {"normal index past the end", header + "f 1/1/1 2/1/2 3/1/1\n"},
        {"index 0", header + "f 0/1/1 2/1/1 3/1/1\n"},
        {"negative index", header + "f -1/1/1 2/1/1 3/1/1\n"},
        {"index overflowing int", header + "f 99999999999999999999/1/1 2/1/1 3/1/1\n"},
        {"missing normal in v/t/n file", header + "f 1/1 2/1/1 3/1/1\n"},
        {"empty texture in v/t/n file", header + "f 1//1 2//1 3//1\n"},
        {"faces without slashes", header + "f 1 2 3\n"},
        {"no texture or normal indices", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
        {"trailing junk in a corner", header + "f 1/1/1x 2/1/1 3/1/1\n"},
        {"normal-only corners written v/t", "v 0 0 0\nvn 0 0 1\nf 1/1 1/1 1/1\n"},
    };
    for (const Case &c : cases)
    {
        // A fresh object for each case, so an error text left by an earlier case cannot satisfy
        // the check.
        CCObjFile file;
        EXPECT_FALSE(parses(c.text, file)) << c.name;
        EXPECT_FALSE(file.error().empty()) << c.name;
    }
}

TEST(CCObjFile, ReadsLeniently)
{
    CCObjFile file;
    // Faces may name vertices defined later; extra components, comments and unknown lines are
    // ignored; a face of two corners is skipped; a texture index past the end is dropped.
    const std::string text = "# comment\nvt 0.5 0.5 0\nf 1/1 2/1 3/2\nv 0 0 0 1\nv +1 0 0\nv 0 1 0\n"
                             "o thing\ns off\nf 1/1 2/1\n";
    ASSERT_TRUE(parses(text, file)) << file.error();
    // The three-corner face gives 3 vertices and the two-corner face none.
    EXPECT_EQ(file.triangulatedVertexCount(), 3u);
    EXPECT_EQ(file.positions.size(), 9u);
    EXPECT_EQ(file.positions[3], 1.0f);
    // The third corner asks for texture 2 of 1; -1 marks a corner without one.
    EXPECT_EQ(file.corners[2].texture, -1);
    // Parsing again with the same object replaces its contents: empty text is accepted and the
    // count falls from 3 to 0.
    EXPECT_TRUE(parses("", file));
    EXPECT_EQ(file.triangulatedVertexCount(), 0u);
}

TEST(CCObjFile, HugeMeshesAreRefusedBeforeAllocating)
{
    // One face with more corners than the vertex cap allows, from a small file.
    std::string text = "v 0 0 0\nvt 0 0\nf";
    // The fan makes 3 * (corners - 2) vertices, just over the cap: a cap of 300 would give 103
    // corners and 303 vertices.
    const std::size_t corners = CCObjFile::maxMeshVertices / 3 + 3;
    text.reserve(text.size() + corners * 4);
    for (std::size_t i = 0; i < corners; ++i)
    {
        text += " 1/1";
    }
    text += "\n";
    CCObjFile file;
    EXPECT_FALSE(parses(text, file));
}

// Every number is a finite float, yet the extent of the first two overflows: such a mesh has no
// size, origin or scale and is refused; a wide one that a float can still measure loads.
TEST(CCObjFile, AMeshWhoseExtentOverflowsIsRefused)
{
    // A float ends near 3.4e38. From -3e38 to 3e38 the extent is 6e38 and overflows, in x in the
    // first case and in y in the second; from -1e38 to 1e38 it is 2e38 and fits.
    const struct
    {
        const char *text;
        bool loads;
    } cases[] = {
        {"v 3e38 0 0\nv -3e38 0 0\nv 0 1 0\nvn 0 1 0\nf 1//1 2//1 3//1\n", false},
        {"v 0 0 0\nv 1 -3e38 0\nv 0 3e38 3e38\nvn 0 1 0\nf 1//1 2//1 3//1\n", false},
        {"v 1e38 0 0\nv -1e38 0 0\nv 0 1 0\nvn 0 1 0\nf 1//1 2//1 3//1\n", true},
    };
    for (const auto &c : cases)
    {
        CCPrimitiveObj primitive;
        EXPECT_EQ(primitive.loadFromText(c.text, std::strlen(c.text)), c.loads) << c.text;
        if (c.loads)
        {
            const CCVector3 origin = primitive.getOrigin();
            EXPECT_TRUE(std::isfinite(primitive.size.x) && std::isfinite(origin.x)) << c.text;
        }
        primitive.destruct();
    }
}

// Random damage to a valid file must never read or write outside the arrays (the sanitizer
// build checks), and whatever parses must triangulate within bounds.
TEST(CCObjFile, SurvivesRandomDamage)
{
    const std::string valid = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\n"
                              "f 1/1/1 2/2/1 3/3/1 4/1/1\nf 4/3/1 3/2/1 1/1/1\n";
    // Mostly characters that OBJ lines are made of, so damaged text often stays close to valid and
    // gets deep into the parser.
    const char alphabet[] = "0123456789/ \n-+.evtfn\t\rx";
    // The fixed seed repeats the same edits on every run, so a failing round can be reproduced.
    std::mt19937 random(1234);
    for (int round = 0; round < 4000; ++round)
    {
        std::string text = valid;
        const int edits = 1 + int(random() % 6);
        for (int e = 0; e < edits; ++e)
        {
            // The position may equal the size: an insertion then appends, while erasing and
            // replacing skip the edit because there is no character there.
            const std::size_t at = random() % (text.size() + 1);
            switch (random() % 3)
            {
            case 0:
                text.insert(at, 1, alphabet[random() % (sizeof(alphabet) - 1)]);
                break;
            case 1:
                if (at < text.size())
                {
                    text.erase(at, 1);
                }
                break;
            default:
                if (at < text.size())
                {
                    text[at] = alphabet[random() % (sizeof(alphabet) - 1)];
                }
            }
        }
        CCPrimitiveObj primitive;
        // Either result is acceptable, but a successful load must have vertices, even though
        // CCObjFile itself accepts text that yields none.
        if (primitive.loadFromText(text.data(), text.size()))
        {
            EXPECT_GT(primitive.vertexCount, 0u);
        }
        primitive.destruct();
    }
}

TEST_F(ObjFixtureRoot, ModelsShareTheCachedMesh)
{
    // The cache is shared by the whole process and may already hold meshes from other tests, so
    // only the growth is compared.
    const int cachedBefore = CCModelObj::meshCacheSize();
    CCModelObj *first = CCModelObj::loadObjModel("quad_vtn.obj", ResourcePackage, false);
    CCModelObj *second = CCModelObj::loadObjModel("quad_vtn.obj", ResourceNone, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two loads add one entry, although they name different resource types.
    EXPECT_EQ(CCModelObj::meshCacheSize(), cachedBefore + 1);
    // Each model has its own primitive object, but both point at the same vertex array.
    EXPECT_NE(first->primitive, second->primitive);
    EXPECT_EQ(first->primitive->vertices, second->primitive->vertices);
    EXPECT_EQ(first->rotation.y, 180.0f);

    // Centring is part of the key: the centred mesh is parsed separately.
    CCModelObj *centred = CCModelObj::loadObjModel("quad_vtn.obj", ResourcePackage, true);
    ASSERT_NE(centred, nullptr);
    EXPECT_EQ(CCModelObj::meshCacheSize(), cachedBefore + 2);
    // Centring moved only its own copy: min.x is -1 here and still 0 in the shared mesh.
    EXPECT_EQ(centred->primitive->min.x, -1.0f);
    EXPECT_EQ(first->primitive->min.x, 0.0f);

    // Deleting one model leaves the shared arrays to the other.
    first->destruct();
    delete first;
    // Reads the x of the second vertex through the surviving model, which would fail if deleting
    // the first had freed the arrays.
    EXPECT_EQ(second->primitive->vertices[3], 2.0f);
    second->destruct();
    delete second;
    centred->destruct();
    delete centred;
}

// The merged form must give back every corner of the list, in order, and merge only exact
// repeats: a corner that differs in its normal alone stays apart.
TEST_F(ObjFixtureRoot, MergedCornersGiveBackTheTriangleList)
{
    CCPrimitiveObj quad;
    ASSERT_TRUE(quad.load("quad_vtn.obj", ResourcePackage));
    ASSERT_NE(quad.indexed, nullptr);
    const CCIndexedMesh &merged = *quad.indexed;
    EXPECT_EQ(merged.positions.size(), 4u * 3u);
    ASSERT_EQ(merged.indices.size(), std::size_t(quad.vertexCount));
    for (unsigned i = 0; i < quad.vertexCount; ++i)
    {
        const std::uint32_t k = merged.indices[i];
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_EQ(merged.positions[k * 3 + axis], quad.vertices[i * 3 + axis]) << "corner " << i;
            EXPECT_EQ(merged.normals[k * 3 + axis], quad.normals[i * 3 + axis]) << "corner " << i;
        }
        EXPECT_EQ(merged.uvs[k * 2], quad.textureCoordinates[i * 2]) << "corner " << i;
        EXPECT_EQ(merged.uvs[k * 2 + 1], quad.textureCoordinates[i * 2 + 1]) << "corner " << i;
    }

    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float uvs[12] = {};
    float normals[18] = {};
    normals[3 * 3 + 2] = 1.0f; // the second triangle's first corner faces another way
    const auto split = CCIndexedMesh::merge(positions, uvs, normals, 6);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->positions.size(), 4u * 3u);
    EXPECT_EQ(split->indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 1, 2}));
    EXPECT_EQ(CCIndexedMesh::merge(positions, uvs, normals, 3), nullptr); // nothing repeats
}
