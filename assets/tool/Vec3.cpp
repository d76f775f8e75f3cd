/*
 * Builds the rotation, scale, view and projection matrices and multiplies them with each other and
 * with points. Each factory starts from the identity that a new matrix holds and overwrites only
 * the entries that differ. Vectors are columns, so in a * b the right-hand matrix acts first.
 * Angles come in as degrees.
 */
#include "Vec3.h"

namespace
{
const float kPi = 3.14159265358979f;
float radians(float degrees)
{
    return degrees * kPi / 180.0f;
}
}

Mat3 Mat3::rotX(float degrees)
{
    const float c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    Mat3 r;
    r.m[1][1] = c;
    r.m[1][2] = -s;
    r.m[2][1] = s;
    r.m[2][2] = c;
    return r;
}

Mat3 Mat3::rotY(float degrees)
{
    const float c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    // A positive angle turns +z towards +x: at 90 degrees (0, 0, 1) becomes (1, 0, 0).
    Mat3 r;
    r.m[0][0] = c;
    r.m[0][2] = s;
    r.m[2][0] = -s;
    r.m[2][2] = c;
    return r;
}

Mat3 Mat3::rotZ(float degrees)
{
    const float c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    Mat3 r;
    r.m[0][0] = c;
    r.m[0][1] = -s;
    r.m[1][0] = s;
    r.m[1][1] = c;
    return r;
}

Mat3 Mat3::scale(const Vec3 &s)
{
    Mat3 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

Mat3 Mat3::lookAlong(const Vec3 &direction)
{
    const Vec3 z = direction.normalized();
    Vec3 up(0, 1, 0);
    // Within about 8 degrees of vertical the cross product with up shrinks towards zero and x
    // loses its direction, so another reference is used. Straight up then gives x = (1, 0, 0) and
    // y = (0, 0, -1).
    if (std::fabs(z.dot(up)) > 0.99f)
        up = Vec3(0, 0, -1);
    const Vec3 x = up.cross(z).normalized();
    // Needs no normalizing, since z and x are already perpendicular unit vectors.
    const Vec3 y = z.cross(x);
    Mat3 r; // columns are the new axes
    r.m[0][0] = x.x;
    r.m[0][1] = y.x;
    r.m[0][2] = z.x;
    r.m[1][0] = x.y;
    r.m[1][1] = y.y;
    r.m[1][2] = z.y;
    r.m[2][0] = x.z;
    r.m[2][1] = y.z;
    r.m[2][2] = z.z;
    return r;
}

Mat3 Mat3::operator*(const Mat3 &o) const
{
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
}

Mat4 Mat4::translation(const Vec3 &t)
{
    Mat4 r;
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

Mat4 Mat4::scale(const Vec3 &s)
{
    Mat4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

Mat4 Mat4::rotY(float degrees)
{
    const Mat3 r3 = Mat3::rotY(degrees);
    Mat4 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = r3.m[i][j];
    return r;
}

Mat4 Mat4::rotX(float degrees)
{
    const Mat3 r3 = Mat3::rotX(degrees);
    Mat4 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = r3.m[i][j];
    return r;
}

Mat4 Mat4::perspective(float fovYDegrees, float aspect, float zNear, float zFar)
{
    // A field of view of 90 degrees gives f = 1; narrower angles give a larger f and so a larger
    // picture.
    const float f = 1.0f / std::tan(radians(fovYDegrees) * 0.5f);
    Mat4 r;
    r.m[0][0] = f / aspect;
    r.m[1][1] = f;
    // After division by w, depth -zNear maps to -1 and -zFar to +1. The two distances must differ.
    r.m[2][2] = (zFar + zNear) / (zNear - zFar);
    r.m[2][3] = 2.0f * zFar * zNear / (zNear - zFar);
    r.m[3][2] = -1.0f;
    // Clears the identity's 1, so that w is exactly -z, the distance in front of the camera.
    r.m[3][3] = 0.0f;
    return r;
}

Mat4 Mat4::lookAt(const Vec3 &eye, const Vec3 &centre, const Vec3 &up)
{
    // The camera looks along its own -z, so z points from centre back to eye. The two must differ,
    // and up must not be parallel to the line between them.
    const Vec3 z = (eye - centre).normalized();
    const Vec3 x = up.cross(z).normalized();
    const Vec3 y = z.cross(x);
    Mat4 r;
    // The axes fill rows here, not columns as in lookAlong, because a view matrix is the inverse
    // rotation. The last column then brings eye to the origin.
    r.m[0][0] = x.x;
    r.m[0][1] = x.y;
    r.m[0][2] = x.z;
    r.m[0][3] = -x.dot(eye);
    r.m[1][0] = y.x;
    r.m[1][1] = y.y;
    r.m[1][2] = y.z;
    r.m[1][3] = -y.dot(eye);
    r.m[2][0] = z.x;
    r.m[2][1] = z.y;
    r.m[2][2] = z.z;
    r.m[2][3] = -z.dot(eye);
    return r;
}

Mat4 Mat4::operator*(const Mat4 &o) const
{
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j] + m[i][3] * o.m[3][j];
    return r;
}

Vec3 Mat4::transformPoint(const Vec3 &p) const
{
    // The fourth row is ignored and nothing is divided by w, so projections need transform4.
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vec3 Mat4::transformDirection(const Vec3 &d) const
{
    // Leaves out the translation column, and the result is not renormalized after scaling.
    return {m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z, m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
            m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z};
}

float Mat4::transform4(const Vec3 &p, float out[4]) const
{
    for (int i = 0; i < 4; ++i)
        out[i] = m[i][0] * p.x + m[i][1] * p.y + m[i][2] * p.z + m[i][3];
    return out[3];
}
