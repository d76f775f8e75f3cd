#include "Mesh.h"

#include "ToonAtlas.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
const float kPi = 3.14159265358979f;

// Frame perpendicular to an axis with u x w = axis.
void perpendicularFrame(const Vec3 &axis, Vec3 &u, Vec3 &w)
{
    // The helper axis must not be parallel to a, or the cross product would vanish. An axis close
    // to z, such as (0, 0, 1), therefore uses y instead.
    const Vec3 a = axis.normalized();
    const Vec3 helper = std::fabs(a.z) < 0.9f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    u = a.cross(helper).normalized();
    w = a.cross(u);
}
}

Mesh::Mesh(const ToonAtlas &toonAtlas) : atlas(&toonAtlas)
{
}

namespace
{
float farTolerance = 0.0f; // the asset tool builds on one thread; 0: full detail
}

Mesh::FarDetail::FarDetail(float tolerance) : previous(farTolerance)
{
    farTolerance = tolerance;
}

Mesh::FarDetail::~FarDetail()
{
    farTolerance = previous;
}

bool Mesh::farDetail()
{
    return farTolerance > 0.0f;
}

// A chord of a circle of radius r across the angle 2 pi / n lies r (1 - cos(pi / n)) inside it.
// Six segments at least: fewer would turn a round part's shading into facets.
int Mesh::roundSegments(int segments, float radius)
{
    const int fewest = std::min(segments, 6);
    if (!farDetail() || segments <= fewest)
        return segments;
    if (farTolerance >= radius)
        return fewest;
    const float needed = std::ceil(kPi / std::acos(1.0f - farTolerance / radius));
    return std::clamp(int(needed), fewest, segments);
}

Vec3 Mesh::faceNormal(const std::vector<Vec3> &points)
{
    Vec3 n; // Newell's method copes with slightly uneven polygons
    for (size_t i = 0; i < points.size(); ++i)
    {
        const Vec3 &a = points[i];
        const Vec3 &b = points[(i + 1) % points.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n.normalized();
}

void Mesh::polygon(const std::vector<Vec3> &points, int material)
{
    const Vec3 n = faceNormal(points);
    polygonSmooth(points, std::vector<Vec3>(points.size(), n), material);
}

// Expects one normal per point. Fewer than three points are dropped silently, which the cylinder
// and lathe can rely on when both ends of a side shrink to a point. The zero texture coordinates
// are placeholders that writeObj replaces for materials.
void Mesh::polygonSmooth(const std::vector<Vec3> &points, const std::vector<Vec3> &normals, int material)
{
    if (points.size() < 3)
        return;
    Face face;
    for (size_t i = 0; i < points.size(); ++i)
        face.push_back({points[i], normals[i].normalized(), material, 0.0f, 0.0f});
    faces.push_back(face);
}

void Mesh::polygonDecal(const std::vector<Vec3> &points, int decal, const Vec3 &origin, const Vec3 &sAxis,
                        const Vec3 &tAxis)
{
    if (points.size() < 3)
        return;
    const Vec3 n = faceNormal(points);
    Face face;
    for (const Vec3 &p : points)
    {
        const float s = std::clamp((p - origin).dot(sAxis) / sAxis.dot(sAxis), 0.0f, 1.0f);
        const float t = std::clamp((p - origin).dot(tAxis) / tAxis.dot(tAxis), 0.0f, 1.0f);
        Vertex v{p, n, -1, 0.0f, 0.0f};
        atlas->decalUV(decal, s, t, v.u, v.v);
        face.push_back(v);
    }
    faces.push_back(face);
}

void Mesh::capOrDecal(const std::vector<Vec3> &points, int surface, const Vec3 &right, const Vec3 &up)
{
    if (surface == kNoCap)
        return;
    if (surface >= 0)
    {
        polygon(points, surface);
        return;
    }
    // Decal: fit the polygon's extent along right and up into the decal.
    float minR = FLT_MAX, maxR = -FLT_MAX, minU = FLT_MAX, maxU = -FLT_MAX;
    for (const Vec3 &p : points)
    {
        minR = std::min(minR, p.dot(right));
        maxR = std::max(maxR, p.dot(right));
        minU = std::min(minU, p.dot(up));
        maxU = std::max(maxU, p.dot(up));
    }
    const Vec3 origin = right * minR + up * maxU; // top left, seen from outside
    polygonDecal(points, -surface - 1, origin, right * (maxR - minR), up * (minU - maxU));
}

void Mesh::box(const Vec3 &centre, const Vec3 &size, int material)
{
    const int faceList[6] = {material, material, material, material, material, material};
    box(centre, size, faceList);
}

void Mesh::box(const Vec3 &centre, const Vec3 &size, const int faceList[6])
{
    const size_t first = faces.size();
    const Vec3 h = size * 0.5f;
    struct Side
    {
        Vec3 n, right, up;
    };
    const Side sides[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (int i = 0; i < 6; ++i)
    {
        const Side &s = sides[i];
        const Vec3 c = centre + s.n.mul(h);
        const Vec3 r = s.right.mul(h), u = s.up.mul(h);
        const std::vector<Vec3> pts = {c - r - u, c + r - u, c + r + u, c - r + u};
        capOrDecal(pts, faceList[i], s.right, s.up);
    }
    if (faces.size() - first == 6)
        addSolid(first);
}

void Mesh::taperedBox(const Vec3 &b, float height, float bw, float bd, float tw, float td, int material,
                      float topShiftZ)
{
    const size_t first = faces.size();
    const Vec3 t = b + Vec3(0, height, topShiftZ);
    const Vec3 b0 = b + Vec3(-bw / 2, 0, bd / 2), b1 = b + Vec3(bw / 2, 0, bd / 2);
    const Vec3 b2 = b + Vec3(bw / 2, 0, -bd / 2), b3 = b + Vec3(-bw / 2, 0, -bd / 2);
    const Vec3 t0 = t + Vec3(-tw / 2, 0, td / 2), t1 = t + Vec3(tw / 2, 0, td / 2);
    const Vec3 t2 = t + Vec3(tw / 2, 0, -td / 2), t3 = t + Vec3(-tw / 2, 0, -td / 2);
    polygon({b0, b1, t1, t0}, material); // front
    polygon({b1, b2, t2, t1}, material); // right
    polygon({b2, b3, t3, t2}, material); // back
    polygon({b3, b0, t0, t3}, material); // left
    polygon({t0, t1, t2, t3}, material); // top
    polygon({b3, b2, b1, b0}, material); // bottom
    addSolid(first);
}

void Mesh::beam(const Vec3 &from, const Vec3 &to, float width, float height, int material, bool ends)
{
    const Vec3 d = to - from;
    Mesh part(*atlas);
    const int end = ends ? material : kNoCap;
    const int faces[6] = {material, material, material, material, end, end};
    part.box(Vec3(0, 0, d.length() * 0.5f), Vec3(width, height, d.length()), faces);
    append(part, Mat3::lookAlong(d), from);
}

void Mesh::cylinder(const Vec3 &base, const Vec3 &axis, float r0, float r1, int segments, int sideMaterial,
                    int capMaterial, bool smooth)
{
    if (smooth)
        segments = roundSegments(segments, std::max(r0, r1));
    const size_t first = faces.size();
    Vec3 u, w;
    perpendicularFrame(axis, u, w);
    const Vec3 a = axis.normalized();
    const float len = axis.length();
    const Vec3 top = base + axis;
    std::vector<Vec3> bottomRing, topRing, normals;
    for (int i = 0; i < segments; ++i)
    {
        const float th = 2.0f * kPi * float(i) / float(segments);
        const Vec3 dir = u * std::cos(th) + w * std::sin(th);
        bottomRing.push_back(base + dir * r0);
        topRing.push_back(top + dir * r1);
        normals.push_back((dir * len + a * (r0 - r1)).normalized());
    }
    for (int i = 0; i < segments; ++i)
    {
        const int j = (i + 1) % segments;
        std::vector<Vec3> pts, ns;
        if (r0 > 0.0f)
        {
            pts.push_back(bottomRing[i]);
            pts.push_back(bottomRing[j]);
            ns.push_back(normals[i]);
            ns.push_back(normals[j]);
        }
        else
        {
            pts.push_back(base);
            ns.push_back((normals[i] + normals[j]).normalized());
        }
        if (r1 > 0.0f)
        {
            pts.push_back(topRing[j]);
            pts.push_back(topRing[i]);
            ns.push_back(normals[j]);
            ns.push_back(normals[i]);
        }
        else
        {
            pts.push_back(top);
            ns.push_back((normals[i] + normals[j]).normalized());
        }
        if (smooth)
            polygonSmooth(pts, ns, sideMaterial);
        else
            polygon(pts, sideMaterial);
    }
    if (capMaterial >= 0)
    {
        if (r1 > 0.0f)
            polygon(topRing, capMaterial);
        if (r0 > 0.0f)
        {
            std::vector<Vec3> rev(bottomRing.rbegin(), bottomRing.rend());
            polygon(rev, capMaterial);
        }
        if (segments >= 3 && (r0 > 0.0f || r1 > 0.0f))
            addSolid(first);
    }
}

void Mesh::lathe(const Vec3 &centre, const std::vector<ProfilePoint> &profile, int segments, int material,
                 int capMaterial, bool faceted, float radiusScaleZ)
{
    const size_t n = profile.size();
    if (n < 2)
        return;
    if (!faceted)
    {
        float widest = 0.0f;
        for (const ProfilePoint &p : profile)
            widest = std::max(widest, p.radius * std::max(1.0f, radiusScaleZ));
        segments = roundSegments(segments, widest);
    }
    // Segment normals in (radius, y); corner normals are shared between segments that meet at
    // less than 40 degrees, so soft curves stay smooth and creases stay sharp.
    std::vector<float> segR(n - 1), segY(n - 1);
    for (size_t i = 0; i + 1 < n; ++i)
    {
        const float dr = profile[i + 1].radius - profile[i].radius, dy = profile[i + 1].y - profile[i].y;
        const float l = std::sqrt(dr * dr + dy * dy);
        segR[i] = l > 0 ? dy / l : 0.0f;
        segY[i] = l > 0 ? -dr / l : 0.0f;
    }
    auto cornerNormal = [&](size_t seg, bool atStart, float &nr, float &ny) {
        nr = segR[seg];
        ny = segY[seg];
        const long other = atStart ? long(seg) - 1 : long(seg) + 1;
        if (other < 0 || other >= long(n - 1))
            return;
        const float cosAngle = segR[seg] * segR[size_t(other)] + segY[seg] * segY[size_t(other)];
        if (cosAngle > std::cos(40.0f * kPi / 180.0f))
        {
            nr += segR[size_t(other)];
            ny += segY[size_t(other)];
        }
    };
    auto point = [&](size_t i, int k) {
        const float th = 2.0f * kPi * float(k % segments) / float(segments);
        return centre +
               Vec3(profile[i].radius * std::cos(th), profile[i].y, -profile[i].radius * std::sin(th) * radiusScaleZ);
    };
    auto normalAt = [&](float nr, float ny, int k) {
        const float th = 2.0f * kPi * float(k % segments) / float(segments);
        return Vec3(nr * std::cos(th), ny, -nr * std::sin(th) / std::max(radiusScaleZ, 0.01f)).normalized();
    };
    for (size_t i = 0; i + 1 < n; ++i)
    {
        float nr0, ny0, nr1, ny1;
        cornerNormal(i, true, nr0, ny0);
        cornerNormal(i, false, nr1, ny1);
        for (int k = 0; k < segments; ++k)
        {
            std::vector<Vec3> pts, ns;
            if (profile[i].radius > 0.0f)
            {
                pts.push_back(point(i, k));
                ns.push_back(normalAt(nr0, ny0, k));
                pts.push_back(point(i, k + 1));
                ns.push_back(normalAt(nr0, ny0, k + 1));
            }
            else
            {
                pts.push_back(point(i, k));
                ns.push_back(Vec3(0, ny0 < 0 ? -1.0f : 1.0f, 0));
            }
            if (profile[i + 1].radius > 0.0f)
            {
                pts.push_back(point(i + 1, k + 1));
                ns.push_back(normalAt(nr1, ny1, k + 1));
                pts.push_back(point(i + 1, k));
                ns.push_back(normalAt(nr1, ny1, k));
            }
            else
            {
                pts.push_back(point(i + 1, k));
                ns.push_back(Vec3(0, ny1 < 0 ? -1.0f : 1.0f, 0));
            }
            if (faceted)
                polygon(pts, material);
            else
                polygonSmooth(pts, ns, material);
        }
    }
    if (capMaterial >= 0)
    {
        if (profile.back().radius > 0.0f)
        {
            std::vector<Vec3> ring;
            for (int k = 0; k < segments; ++k)
                ring.push_back(point(n - 1, k));
            polygon(ring, capMaterial);
        }
        if (profile.front().radius > 0.0f)
        {
            std::vector<Vec3> ring;
            for (int k = segments - 1; k >= 0; --k)
                ring.push_back(point(0, k));
            polygon(ring, capMaterial);
        }
    }
}

void Mesh::ellipsoid(const Vec3 &centre, const Vec3 &radii, int segments, int rings, int material, bool faceted)
{
    // Rings span half a turn of the profile.
    if (!faceted)
        rings = std::max(2, (roundSegments(rings * 2, std::max(radii.x, radii.y)) + 1) / 2);
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i)
    {
        const float phi = -kPi / 2 + kPi * float(i) / float(rings);
        profile.push_back({std::cos(phi) * radii.x, std::sin(phi) * radii.y});
    }
    profile.front().radius = 0.0f;
    profile.back().radius = 0.0f;
    const size_t first = faces.size();
    lathe(centre, profile, segments, material, -1, faceted, radii.x > 0 ? radii.z / radii.x : 1.0f);
    if (segments >= 3 && rings >= 2 && radii.x > 0.0f && radii.y > 0.0f && radii.z > 0.0f)
        addSolid(first);
}

void Mesh::prism(const std::vector<Vec3> &loop, const Vec3 &e, int sideMaterial, int startCap, int endCap)
{
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Vec3 &a = loop[i], &b = loop[(i + 1) % n];
        polygon({a, b, b + e, a + e}, sideMaterial);
    }
    // Cap axes: "up" is the world up projected into the cap plane (or -z for horizontal caps).
    const Vec3 en = e.normalized();
    Vec3 up = Vec3(0, 1, 0) - en * en.y;
    if (up.length() < 0.1f)
        up = Vec3(0, 0, -1) - en * (-en.z);
    up = up.normalized();
    std::vector<Vec3> endLoop;
    for (const Vec3 &p : loop)
        endLoop.push_back(p + e);
    capOrDecal(endLoop, endCap, up.cross(en), up);
    std::vector<Vec3> startLoop(loop.rbegin(), loop.rend());
    capOrDecal(startLoop, startCap, up.cross(-en), up);
}

void Mesh::addSolid(size_t first)
{
    if (faces.size() >= first + 4)
        solids.push_back({first, faces.size()});
}

void Mesh::append(const Mesh &other, const Mat3 &rotation, const Vec3 &offset)
{
    for (const Solid &solid : other.solids)
        solids.push_back({solid.first + faces.size(), solid.last + faces.size()});
    for (Face f : other.faces)
    {
        for (Vertex &v : f)
        {
            v.position = rotation * v.position + offset;
            v.normal = (rotation * v.normal).normalized();
        }
        faces.push_back(f);
    }
}

void Mesh::appendMirroredX(const Mesh &other)
{
    for (const Solid &solid : other.solids)
        solids.push_back({solid.first + faces.size(), solid.last + faces.size()});
    for (Face f : other.faces)
    {
        for (Vertex &v : f)
        {
            v.position.x = -v.position.x;
            v.normal.x = -v.normal.x;
        }
        std::reverse(f.begin(), f.end());
        faces.push_back(f);
    }
}

void Mesh::transform(const Mat3 &rotation, const Vec3 &offset)
{
    for (Face &f : faces)
        for (Vertex &v : f)
        {
            v.position = rotation * v.position + offset;
            v.normal = (rotation * v.normal).normalized();
        }
}

void Mesh::stretch(const Vec3 &f)
{
    for (Face &face : faces)
        for (Vertex &v : face)
        {
            v.position = v.position.mul(f);
            v.normal = Vec3(v.normal.x / f.x, v.normal.y / f.y, v.normal.z / f.z).normalized();
        }
}

void Mesh::roughen(uint64_t seed, float amount)
{
    solids.clear(); // faces moved apart are no longer known to be flat or convex
    auto hash = [seed](const Vec3 &p, int axis) {
        uint64_t h = seed * 0x9E3779B97F4A7C15ull + uint64_t(axis);
        for (float c : {p.x, p.y, p.z})
        {
            h ^= uint64_t(int64_t(std::lround(double(c) * 1000.0))) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
            h *= 0xBF58476D1CE4E5B9ull;
            h ^= h >> 31;
        }
        return float(h >> 40) / float(1ull << 24) * 2.0f - 1.0f;
    };
    for (Face &face : faces)
    {
        for (Vertex &v : face)
        {
            const Vec3 p = v.position;
            v.position = p + Vec3(hash(p, 0), hash(p, 1), hash(p, 2)) * amount;
        }
        std::vector<Vec3> pts;
        for (const Vertex &v : face)
            pts.push_back(v.position);
        const Vec3 n = faceNormal(pts);
        for (Vertex &v : face)
            v.normal = n;
    }
}

void Mesh::texturedQuad(const Vec3 corners[4], const float uv[8], bool twoSided)
{
    const std::vector<Vec3> pts(corners, corners + 4);
    const Vec3 n = faceNormal(pts);
    Face face;
    for (int i = 0; i < 4; ++i)
        face.push_back({corners[i], n, -1, uv[2 * i], uv[2 * i + 1]});
    faces.push_back(face);
    if (twoSided)
    {
        Face back(face.rbegin(), face.rend());
        for (Vertex &v : back)
            v.normal = -n;
        faces.push_back(back);
    }
}

int Mesh::triangleCount() const
{
    int n = 0;
    // A polygon with n corners splits into n - 2 triangles, so a quad counts as two. The functions
    // that add faces ensure at least three corners.
    for (const Face &f : faces)
        n += int(f.size()) - 2;
    return n;
}

void Mesh::bounds(Vec3 &mn, Vec3 &mx) const
{
    mn = Vec3(FLT_MAX, FLT_MAX, FLT_MAX);
    mx = Vec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const Face &f : faces)
        for (const Vertex &v : f)
        {
            mn = Vec3(std::min(mn.x, v.position.x), std::min(mn.y, v.position.y), std::min(mn.z, v.position.z));
            mx = Vec3(std::max(mx.x, v.position.x), std::max(mx.y, v.position.y), std::max(mx.z, v.position.z));
        }
}

void Mesh::centreOnBounds()
{
    Vec3 mn, mx;
    bounds(mn, mx);
    transform(Mat3(), -(mn + mx) * 0.5f);
}

void Mesh::removeHiddenFaces()
{
    // Far more than the 4 decimals the file keeps, and far more than the depth buffer tells
    // apart at the arena camera's distance once the model is scaled up.
    const float margin = 0.01f;
    struct Plane
    {
        Vec3 normal;
        float offset;
    };
    std::vector<std::vector<Plane>> planes;
    for (const Solid &solid : solids)
    {
        std::vector<Plane> sides;
        for (size_t i = solid.first; i < solid.last; ++i)
        {
            std::vector<Vec3> pts;
            Vec3 centre;
            for (const Vertex &v : faces[i])
            {
                pts.push_back(v.position);
                centre = centre + v.position;
            }
            centre = centre * (1.0f / float(pts.size()));
            const Vec3 n = faceNormal(pts);
            sides.push_back({n, n.dot(centre)});
        }
        planes.push_back(sides);
    }
    auto inside = [&](size_t s, const Face &face) {
        for (const Vertex &v : face)
            for (const Plane &p : planes[s])
                if (p.normal.dot(v.position) - p.offset > -margin)
                    return false;
        return true;
    };
    std::vector<bool> hidden(faces.size(), false);
    for (size_t f = 0; f < faces.size(); ++f)
        for (size_t s = 0; s < solids.size() && !hidden[f]; ++s)
            if ((f < solids[s].first || f >= solids[s].last) && inside(s, faces[f]))
                hidden[f] = true;
    std::vector<Face> kept;
    for (size_t f = 0; f < faces.size(); ++f)
        if (!hidden[f])
            kept.push_back(faces[f]);
    faces.swap(kept);
    solids.clear(); // the ranges no longer match the faces
}

bool Mesh::writeObj(const QString &path, QString *error) const
{
    QByteArray out;
    out += "# Korvelin model, written by the asset generator\n";
    QHash<QByteArray, int> positions, coords, normals;
    QByteArray vBlock, vtBlock, vnBlock, fBlock;
    auto index = [](QHash<QByteArray, int> &table, QByteArray &block, const QByteArray &prefix, const QByteArray &key) {
        auto it = table.find(key);
        if (it != table.end())
            return it.value();
        const int i = table.size() + 1;
        table.insert(key, i);
        block += prefix + key + "\n";
        return i;
    };
    auto num = [](float f, int decimals) {
        if (std::fabs(f) < 0.5f * std::pow(10.0f, float(-decimals)))
            f = 0.0f; // never write "-0.0000"
        return QByteArray::number(double(f), 'f', decimals);
    };
    for (const Face &f : faces)
    {
        fBlock += "f";
        for (const Vertex &v : f)
        {
            float u = v.u, t = v.v;
            if (v.material >= 0)
                atlas->rampUV(v.material, ToonAtlas::lightFor(v.normal), u, t);
            const int pi = index(positions, vBlock, "v ",
                                 num(v.position.x, 4) + " " + num(v.position.y, 4) + " " + num(v.position.z, 4));
            const int ti = index(coords, vtBlock, "vt ", num(u, 5) + " " + num(t, 5));
            const int ni = index(normals, vnBlock, "vn ",
                                 num(v.normal.x, 4) + " " + num(v.normal.y, 4) + " " + num(v.normal.z, 4));
            fBlock += " " + QByteArray::number(pi) + "/" + QByteArray::number(ti) + "/" + QByteArray::number(ni);
        }
        fBlock += "\n";
    }
    out += vBlock + vtBlock + vnBlock + fBlock;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size())
    {
        if (error)
            *error = "cannot write " + path;
        return false;
    }
    return true;
}
