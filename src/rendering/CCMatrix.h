#pragma once

// Sixteen floats; m[r][c] is stored at index 4r + c. They go to the shaders unchanged, so in
// OpenGL's column-major reading m[r][c] is column r, row c: the translation sits at indices
// 12, 13 and 14 and a vertex is the row vector (x, y, z, 1) times the matrix.
struct CCMatrix
{
    float m[4][4];

    float *data() { return &m[0][0]; }
    const float *data() const { return &m[0][0]; }
};

// Fixed-function style operations: each one changes the matrix it is given, and the last
// operation applied is the first one a vertex meets. rotate turns by the NEGATIVE of the angle.
void identity(CCMatrix &M);
// result = a x b, through a temporary, so result may be a or b. A vertex meets a, then b.
void multiply(CCMatrix &result, const CCMatrix &a, const CCMatrix &b);
void translate(CCMatrix &M, float tx, float ty, float tz);
void scale(CCMatrix &M, float sx, float sy, float sz);
// Leaves M unchanged for a zero axis.
void rotate(CCMatrix &M, float degrees, float ax, float ay, float az);
// Leaves M unchanged unless near, far, right - left, top - bottom and far - near are positive.
void frustum(CCMatrix &M, float left, float right, float bottom, float top, float nearZ, float farZ);
// False when the determinant is exactly 0; out then holds the undivided adjugate, which the
// renderer still uses for its normal matrix.
bool inverse(CCMatrix &out, const CCMatrix &M);
void transpose(CCMatrix &out, const CCMatrix &M);
