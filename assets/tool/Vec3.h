// Small vector and matrix types for building meshes and for the preview renderer.
#pragma once

#include <cmath>

struct Vec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    Vec3() = default;
    Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    Vec3 operator+(const Vec3 &o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3 &o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3 &operator+=(const Vec3 &o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3 mul(const Vec3 &o) const { return {x * o.x, y * o.y, z * o.z}; }
    float dot(const Vec3 &o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 cross(const Vec3 &o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float length() const { return std::sqrt(dot(*this)); }
    Vec3 normalized() const
    {
        float l = length();
        return l > 0.0f ? *this / l : *this;
    }
};

// Row-major 3x3 rotation/scale matrix: v' = M v.
struct Mat3
{
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    static Mat3 rotX(float degrees);
    static Mat3 rotY(float degrees);
    static Mat3 rotZ(float degrees);
    static Mat3 scale(const Vec3 &s);
    // Rotation that turns +z onto the given direction (up stays as vertical as possible).
    static Mat3 lookAlong(const Vec3 &direction);

    Vec3 operator*(const Vec3 &v) const
    {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    Mat3 operator*(const Mat3 &o) const;
};

// Row-major 4x4 affine/projective matrix for the preview renderer.
struct Mat4
{
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Mat4 translation(const Vec3 &t);
    static Mat4 scale(const Vec3 &s);
    static Mat4 rotY(float degrees);
    static Mat4 rotX(float degrees);
    static Mat4 perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Mat4 lookAt(const Vec3 &eye, const Vec3 &centre, const Vec3 &up);

    Mat4 operator*(const Mat4 &o) const;
    Vec3 transformPoint(const Vec3 &p) const;
    Vec3 transformDirection(const Vec3 &d) const;
    // Homogeneous transform; returns w.
    float transform4(const Vec3 &p, float out[4]) const;
};
