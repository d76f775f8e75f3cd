// The generator's meshes: faces hidden inside another closed solid of the same model go, and
// nothing that can be seen goes with them.
#include "Mesh.h"
#include "ToonAtlas.h"

#include <gtest/gtest.h>

TEST(AssetMesh, RemovesOnlyFacesInsideAnotherSolid)
{
    ToonAtlas atlas(64, 32);
    const int material = atlas.addMaterial(QColor(200, 100, 50), 0.2f);
    const struct
    {
        const char *name;
        Vec3 smallCentre;
        int trianglesLeft;
    } cases[] = {
        {"inside", Vec3(0.5f, 0.0f, 0.0f), 12},              // all of the small box goes
        {"poking out", Vec3(1.8f, 0.0f, 0.0f), 22},          // only its inner end goes
        {"within the margin", Vec3(1.495f, 0.0f, 0.0f), 22}, // its outer end, 0.005 in, stays
    };
    for (const auto &test : cases)
    {
        SCOPED_TRACE(test.name);
        Mesh mesh(atlas);
        mesh.box(Vec3(0, 0, 0), Vec3(4, 4, 4), material);
        mesh.box(test.smallCentre, Vec3(1, 1, 1), material);
        mesh.removeHiddenFaces();
        EXPECT_EQ(mesh.triangleCount(), test.trianglesLeft);
    }

    // A ball inside a beam appended from another mesh, turned and mirrored: the beam's faces
    // stay and the ball's go, whatever the transforms did to the solids' planes.
    Mesh part(atlas);
    part.beam(Vec3(0, 0, 0), Vec3(0, 0, 6), 2.0f, 2.0f, material);
    part.ellipsoid(Vec3(0, 0, 3), Vec3(0.5f, 0.5f, 0.5f), 8, 4, material);
    Mesh mesh(atlas);
    mesh.appendMirroredX(part);
    mesh.transform(Mat3::rotY(30.0f), Vec3(1, 2, 3));
    mesh.removeHiddenFaces();
    EXPECT_EQ(mesh.triangleCount(), 12);
}
