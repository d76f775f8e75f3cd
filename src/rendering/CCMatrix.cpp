/*
 * Builds and composes 4x4 matrices for row vectors. Each transform is put on the left of the
 * matrix it changes, which is why a vertex meets the newest one first. Translation and scaling
 * edit the rows they affect in place, while rotation and projection build a full matrix and go
 * through multiply. The inverse is worked out from cofactors, with no assumption that the matrix
 * is affine.
 */
#include "rendering/CCMatrix.h"

#include <cmath>
#include <cstring>

void identity(CCMatrix &M)
{
    std::memset(&M, 0, sizeof(M));
    M.m[0][0] = M.m[1][1] = M.m[2][2] = M.m[3][3] = 1.0f;
}

void multiply(CCMatrix &result, const CCMatrix &a, const CCMatrix &b)
{
    CCMatrix tmp;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            tmp.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
        }
    }
    result = tmp;
}

void translate(CCMatrix &M, float tx, float ty, float tz)
{
    for (int j = 0; j < 4; ++j)
    {
        // The product T x M written out, where T is the identity with the offsets in row 3. Rows 0
        // to 2 are read and not changed, so no temporary is needed. After a scale by 2,
        // translating x by 3 adds 6 to m[3][0].
        M.m[3][j] += tx * M.m[0][j] + ty * M.m[1][j] + tz * M.m[2][j];
    }
}

void scale(CCMatrix &M, float sx, float sy, float sz)
{
    for (int j = 0; j < 4; ++j)
    {
        // Row 3 is left alone, so a translation already in M keeps its length.
        M.m[0][j] *= sx;
        M.m[1][j] *= sy;
        M.m[2][j] *= sz;
    }
}

void rotate(CCMatrix &M, float degrees, float ax, float ay, float az)
{
    const float n = std::sqrt(ax * ax + ay * ay + az * az);
    // Phrased as a negation so that a NaN length returns here too.
    if (!(n > 0.0f))
    {
        return;
    }
    const float x = ax / n, y = ay / n, z = az / n;
    // The engine's rotations turn the other way from glRotate: the angle is negated.
    const float theta = -degrees * 3.1415927f / 180.0f;
    const float s = std::sin(theta), c = std::cos(theta), k = 1.0f - c;

    CCMatrix R;
    // For 90 degrees about z, s is -1 and c about 0, so row 0 becomes (0, 1, 0) and a vertex on
    // the x axis moves onto the y axis.
    R.m[0][0] = c + k * x * x;
    R.m[0][1] = k * x * y - s * z;
    R.m[0][2] = k * x * z + s * y;
    R.m[0][3] = 0.0f;
    R.m[1][0] = k * x * y + s * z;
    R.m[1][1] = c + k * y * y;
    R.m[1][2] = k * y * z - s * x;
    R.m[1][3] = 0.0f;
    R.m[2][0] = k * x * z - s * y;
    R.m[2][1] = k * y * z + s * x;
    R.m[2][2] = c + k * z * z;
    R.m[2][3] = 0.0f;
    R.m[3][0] = R.m[3][1] = R.m[3][2] = 0.0f;
    R.m[3][3] = 1.0f;
    multiply(M, R, M);
}

void frustum(CCMatrix &M, float l, float r, float b, float t, float n, float f)
{
    if (!(n > 0.0f && f > 0.0f && r - l > 0.0f && t - b > 0.0f && f - n > 0.0f))
    {
        return;
    }
    CCMatrix F;
    std::memset(&F, 0, sizeof(F));
    F.m[0][0] = 2.0f * n / (r - l);
    F.m[1][1] = 2.0f * n / (t - b);
    F.m[2][0] = (r + l) / (r - l);
    F.m[2][1] = (t + b) / (t - b);
    // With m[3][2] this maps z = -n to -1 and z = -f to 1 after the division by w. For n = 1 and f
    // = 3 the terms are -2 and -3: z = -3 gives 6 - 3 = 3, over w = 3.
    F.m[2][2] = -(n + f) / (f - n);
    // Puts -z into w, which makes distant points shrink.
    F.m[2][3] = -1.0f;
    F.m[3][2] = -2.0f * n * f / (f - n);
    multiply(M, F, M);
}

namespace
{
// Determinant of the 3x3 minor of M without row r and column c.
float minor3(const CCMatrix &M, int r, int c)
{
    float a[3][3];
    for (int i = 0, ri = 0; i < 4; ++i)
    {
        if (i == r)
        {
            continue;
        }
        for (int j = 0, cj = 0; j < 4; ++j)
        {
            if (j == c)
            {
                continue;
            }
            a[ri][cj++] = M.m[i][j];
        }
        ++ri;
    }
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}
} // namespace

bool inverse(CCMatrix &out, const CCMatrix &M)
{
    // All sixteen cofactors are taken before out is written, so out may be M itself.
    float cofactor[4][4];
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            const float sign = ((i + j) & 1) ? -1.0f : 1.0f;
            cofactor[i][j] = sign * minor3(M, i, j);
        }
    }
    const float det = M.m[0][0] * cofactor[0][0] + M.m[0][1] * cofactor[0][1] + M.m[0][2] * cofactor[0][2] +
                      M.m[0][3] * cofactor[0][3];

    // The adjugate is the transposed cofactor matrix. On a zero determinant it is left
    // undivided: callers building a normal matrix still get a usable direction from it.
    const float divisor = (det == 0.0f) ? 1.0f : det;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            out.m[i][j] = cofactor[j][i] / divisor;
        }
    }
    // An exact test: a nearly singular matrix still returns true, with very large entries in out.
    return det != 0.0f;
}

void transpose(CCMatrix &out, const CCMatrix &M)
{
    // The temporary lets out and M be the same matrix.
    CCMatrix tmp;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            tmp.m[i][j] = M.m[j][i];
        }
    }
    out = tmp;
}
