// A polygon mesh built from simple solids and written as a Wavefront OBJ file whose faces all
// carry vertex/texture/normal indices. Plain faces take their texture coordinates from the
// toon atlas ramp (by normal, when the file is written, so transforms keep the lighting right);
// decal faces map a painted atlas region.
#pragma once

#include "Vec3.h"

#include <QString>
#include <cstdint>
#include <vector>

class ToonAtlas;

struct ProfilePoint
{
    float radius;
    float y;
};

class Mesh
{
public:
    explicit Mesh(const ToonAtlas &atlas);

    // Convex polygon, corners counter-clockwise seen from outside, one flat normal.
    void polygon(const std::vector<Vec3> &points, int material);
    // Convex polygon with its own normal per corner.
    void polygonSmooth(const std::vector<Vec3> &points, const std::vector<Vec3> &normals, int material);
    // Convex polygon painted with a decal: s = (p - origin).sAxis / |sAxis|^2, t likewise.
    void polygonDecal(const std::vector<Vec3> &points, int decal, const Vec3 &origin, const Vec3 &sAxis,
                      const Vec3 &tAxis);

    void box(const Vec3 &centre, const Vec3 &size, int material);
    // One material or decal per face, in the order +x, -x, +y, -y, +z, -z; a decal is given as
    // -(decal + 1). Decals are seen upright from outside (top faces with -z up).
    void box(const Vec3 &centre, const Vec3 &size, const int faces[6]);
    // Box whose top face is smaller than its bottom face (and may be shifted along z).
    void taperedBox(const Vec3 &bottomCentre, float height, float bottomWidth, float bottomDepth, float topWidth,
                    float topDepth, int material, float topShiftZ = 0.0f);
    // Box stretched from one point to another (width across, height up). Without ends, the two
    // faces across the beam are left out: for a chain of beams, whose joints hide them.
    void beam(const Vec3 &from, const Vec3 &to, float width, float height, int material, bool ends = true);
    // Cylinder or cone along axis (its length is the axis length). capMaterial < 0: open.
    void cylinder(const Vec3 &base, const Vec3 &axis, float radiusBase, float radiusTop, int segments, int sideMaterial,
                  int capMaterial, bool smooth = true);
    // Surface of revolution about +y through centre; profile from bottom to top. A zero radius
    // closes the end; otherwise open ends get a flat cap when capMaterial >= 0.
    void lathe(const Vec3 &centre, const std::vector<ProfilePoint> &profile, int segments, int material,
               int capMaterial = -1, bool faceted = false, float radiusScaleZ = 1.0f);
    void ellipsoid(const Vec3 &centre, const Vec3 &radii, int segments, int rings, int material, bool faceted = false);
    // Prism: the loop (counter-clockwise seen from +extrusion) swept by the extrusion vector.
    // Cap surfaces follow the box convention (material, or -(decal + 1), or kNoCap).
    void prism(const std::vector<Vec3> &loop, const Vec3 &extrusion, int sideMaterial, int startCap, int endCap);

    void append(const Mesh &other, const Mat3 &rotation = Mat3(), const Vec3 &offset = Vec3());
    void appendMirroredX(const Mesh &other);
    void transform(const Mat3 &rotation, const Vec3 &offset);
    // Non-uniform scale with correctly transformed normals.
    void stretch(const Vec3 &factors);
    // Moves every vertex by a small pseudo-random offset that depends only on its position (so
    // shared corners stay joined) and gives every face its own flat normal: rough stone.
    void roughen(uint64_t seed, float amount);
    // Flat quad with explicit texture coordinates (OBJ convention), both sides when twoSided.
    void texturedQuad(const Vec3 corners[4], const float uv[8], bool twoSided);

    bool empty() const { return faces.empty(); }
    int triangleCount() const;
    void bounds(Vec3 &min, Vec3 &max) const;
    // Moves the mesh so that its bounding box is centred on the origin.
    void centreOnBounds();

    // Drops every face that lies wholly inside one of the mesh's other closed convex solids
    // (boxes with all six faces, tapered boxes, capped cylinders, ellipsoids), by a margin the
    // depth buffer resolves. Such a face is hidden from every side by the solid's own front
    // faces, so an opaque model draws the same picture without it; a blended one would not.
    void removeHiddenFaces();

    bool writeObj(const QString &path, QString *error) const;

    static constexpr int kNoCap = 1 << 20;

    // While one is alive, smoothly shaded round surfaces (cylinders, lathes, ellipsoids) take
    // as few segments and rings as keep their outline within the tolerance (in model units)
    // of the true curve: the far variant of a model, which the game draws where the model
    // spans so few pixels that the tolerance is under a pixel. Faceted surfaces keep their
    // count, their facets being the look.
    class FarDetail
    {
    public:
        explicit FarDetail(float tolerance);
        ~FarDetail();
        FarDetail(const FarDetail &) = delete;
        FarDetail &operator=(const FarDetail &) = delete;

    private:
        float previous;
    };
    static bool farDetail();
    // Segments round a full turn of this radius now (never more than asked for).
    static int roundSegments(int segments, float radius);

private:
    struct Vertex
    {
        Vec3 position;
        Vec3 normal;
        int material; // ramp row, or -1 when u, v are a decal's
        float u, v;
    };
    using Face = std::vector<Vertex>;

    void capOrDecal(const std::vector<Vec3> &points, int surface, const Vec3 &right, const Vec3 &up);
    static Vec3 faceNormal(const std::vector<Vec3> &points);

    // Faces [first, last) that close a convex solid; kept through transforms and appends.
    struct Solid
    {
        size_t first, last;
    };
    void addSolid(size_t first);

    const ToonAtlas *atlas;
    std::vector<Face> faces;
    std::vector<Solid> solids;
};
