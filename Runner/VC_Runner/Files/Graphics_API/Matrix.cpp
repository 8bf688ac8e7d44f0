/*
 * Builds, multiplies and inverts 4x4 matrices and holds the block of current ones that drawing
 * uses. The builders and the arithmetic work only on their arguments; the setters at the end
 * change the shared block. A setter flushes the vertex builder, stores the factors, remakes
 * world-view and then world-view-projection from it, and passes the block to the current shader.
 * It also raises the flags by which the frustum and the world matrix's facts are made again on
 * their next read.
 */
#include "Matrix.h"

#include <algorithm>

#include <cmath>
#include <cstring>

#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/ShaderM.h"
#include "DirectX11/StateManagerM.h"
#include "DirectX11/VertexBuilderM.h"

bool g_ViewChanged = false;
WorldFacts g_WorldFacts;

namespace {

constexpr float kDegToRad = 0.017453292f;

// All zero at start rather than identity. The products are zero too and so match their factors,
// which lets Graphics_SetMatrices remake them only on a change.
Matrix s_block[MATRIX_Count];

void Vec3_Normalise(float v[3]) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays zero instead of becoming NaN.
    if (length != 0.0f) {
        const float inv = 1.0f / length;
        v[0] *= inv;
        v[1] *= inv;
        v[2] *= inv;
    }
}

// out is written while a and b are still being read, so it must be neither of them.
void Vec3_Cross(float out[3], const float a[3], const float b[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float Vec3_Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Matrix_Zero(Matrix& out) { std::memset(out.m, 0, sizeof out.m); }

// Whether `to` differs from `held` in any bit; `held` becomes it.
bool Replace(Matrix& held, const Matrix& to) {
    // Comparing bits means 0 and -0 count as a change, while a NaN with the same bits does not.
    if (std::memcmp(held.m, to.m, sizeof to.m) == 0) return false;
    held = to;
    return true;
}

void MatrixBlock_UpdateShader() {
    // The cast relies on Matrix being exactly 16 floats, so that the five slots lie end to end.
    // Without a current shader the block is still kept and only the upload is left out.
    if (g_CurrentShader) Shader_UpdateMatricesUniform(reinterpret_cast<const float(*)[16]>(s_block));
}

}  // namespace

void Matrix_Identity(Matrix& out) {
    Matrix_Zero(out);
    out.m[0] = out.m[5] = out.m[10] = out.m[15] = 1.0f;
}

// Four columns at once, each summed from +0 in k order as the element-wise product is: the same
// bits (an all-zero sum is +0) at a quarter of the instructions.
void Matrix_Multiply(Matrix& out, const Matrix& a, const Matrix& b) {
    using Row = float __attribute__((vector_size(16)));
    Row rows[4], result[4];
    // Copied rather than cast, as a Matrix is not promised the 16-byte alignment a Row needs.
    std::memcpy(rows, b.m, sizeof rows);
    for (int r = 0; r < 4; ++r) {
        const float* in = a.m + r * 4;
        Row sum = Row{} + in[0] * rows[0];
        sum += in[1] * rows[1];
        sum += in[2] * rows[2];
        sum += in[3] * rows[3];
        result[r] = sum;
    }
    std::memcpy(out.m, result, sizeof result);
}

// Row by row: each output row is a linear combination of b's rows, which the compiler keeps in
// registers and vectorises.
void Matrix_MultiplyFast(Matrix& out, const Matrix& a, const Matrix& b) {
    // out is filled while b is still read, so sharing storage with b would mix new values into
    // later rows. The sum does not start from +0, so a zero can come out as -0 where
    // Matrix_Multiply gives +0; the two are not interchangeable where bits are compared.
    for (int r = 0; r < 4; ++r) {
        const float a0 = a.m[r * 4], a1 = a.m[r * 4 + 1], a2 = a.m[r * 4 + 2], a3 = a.m[r * 4 + 3];
        for (int c = 0; c < 4; ++c)
            out.m[r * 4 + c] = a0 * b.m[c] + a1 * b.m[4 + c] + a2 * b.m[8 + c] + a3 * b.m[12 + c];
    }
}

bool Matrix_Invert(Matrix& matrix) {
    const float* m = matrix.m;
    // The cofactors go to a separate array because each of them reads the original elements, and a
    // singular matrix must come back unchanged.
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // The first row times the first column of the cofactor table gives the determinant. For a
    // diagonal of 2, 2, 2, 1, inv[0] is 4 and det is 2 * 4 = 8, so element 0 ends as 4 / 8 = 0.5.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Only an exact 0 is refused; a nearly singular matrix is still inverted and can give very
    // large elements.
    if (det == 0.0f) return false;
    const float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i) matrix.m[i] = inv[i] * invDet;
    return true;
}

void Matrix_BuildLookAt(Matrix& out, const float eye[3], const float at[3], const float up[3]) {
    float z[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
    Vec3_Normalise(z);
    float upN[3] = {up[0], up[1], up[2]};
    Vec3_Normalise(upN);
    float x[3];
    // up need not be at right angles to the line of sight, as y is made again from z and x. If up
    // is parallel to that line, or eye equals at, x and y come out zero and the matrix is
    // singular.
    Vec3_Cross(x, upN, z);
    Vec3_Normalise(x);
    float y[3];
    Vec3_Cross(y, z, x);
    Vec3_Normalise(y);
    // The axes stand in the columns, and the last row moves the eye to the origin. An eye at (100,
    // 50, -16000) looking along +z with up (0, 1, 0) gives unturned axes and a last row of (-100,
    // -50, 16000, 1).
    const float rows[16] = {x[0], y[0], z[0], 0.0f,  x[1], y[1], z[1], 0.0f, x[2], y[2], z[2], 0.0f,
                            -Vec3_Dot(x, eye), -Vec3_Dot(y, eye), -Vec3_Dot(z, eye), 1.0f};
    std::memcpy(out.m, rows, sizeof rows);
}

void Matrix_BuildOrthographic(Matrix& out, float width, float height, float nearZ, float farZ) {
    // Sizes that would divide by zero give the identity. Negative ones are accepted and mirror the
    // axis, which Graphics_SetViewArea uses for its height.
    if (width == 0.0f || height == 0.0f || nearZ == farZ) return Matrix_Identity(out);
    Matrix_Zero(out);
    out.m[0] = 2.0f / width;
    out.m[5] = 2.0f / height;
    // Depth becomes (z - nearZ) / (farZ - nearZ): with near 1 and far 32000, z = 1 gives 0 and z =
    // 32000 gives 1.
    out.m[10] = 1.0f / (farZ - nearZ);
    out.m[14] = nearZ / (nearZ - farZ);
    out.m[15] = 1.0f;
}

// width and height are measured on the near plane.
void Matrix_BuildPerspective(Matrix& out, float width, float height, float nearZ, float farZ) {
    if (width == 0.0f || height == 0.0f || nearZ == farZ) return Matrix_Identity(out);
    Matrix_Zero(out);
    out.m[0] = 2.0f * nearZ / width;
    out.m[5] = 2.0f * nearZ / height;
    out.m[10] = farZ / (farZ - nearZ);
    // Copies z into w, and element 15 stays 0. With near 10 and far 110, elements 10 and 14 are
    // 1.1 and -11: z = 10 gives depth 0, and z = 110 gives 110, which divided by w is 1.
    out.m[11] = 1.0f;
    out.m[14] = -nearZ * farZ / (farZ - nearZ);
}

void Matrix_BuildPerspectiveFov(Matrix& out, float fov, float aspect, float nearZ, float farZ) {
    if (fov == 0.0f || aspect == 0.0f || nearZ == farZ) return Matrix_Identity(out);
    // fov is the full vertical angle in radians, unlike the degrees Matrix_BuildRotationZ takes. A
    // right angle gives s = 1, and an aspect of 2 then halves element 0.
    const float s = 1.0f / std::tan(fov * 0.5f);
    Matrix_Zero(out);
    out.m[0] = s / aspect;
    out.m[5] = s;
    out.m[10] = farZ / (farZ - nearZ);
    out.m[11] = 1.0f;
    out.m[14] = -nearZ * farZ / (farZ - nearZ);
}

void Matrix_BuildRotationZ(Matrix& out, float degrees) {
    const float a = degrees * kDegToRad;
    const float c = std::cos(a), s = std::sin(a);
    Matrix_Zero(out);
    out.m[0] = c;
    // With row vectors this sign takes (1, 0) to (0, -1) at 90 degrees, which is anticlockwise
    // where y grows downwards.
    out.m[1] = -s;
    out.m[4] = s;
    out.m[5] = c;
    out.m[10] = 1.0f;
    out.m[15] = 1.0f;
}

void Matrix_TransformPoint(const Matrix& matrix, const float in[3], float out[3]) {
    const float* m = matrix.m;
    // in is read again for each component, so out must not be the same array.
    for (int c = 0; c < 3; ++c) out[c] = in[0] * m[c] + in[1] * m[4 + c] + in[2] * m[8 + c] + m[12 + c];
}

void Graphics_SetMatrix(int index, const Matrix& matrix) {
    // The two product slots are refused, as they are derived from the other three. Without a
    // device nothing is stored.
    if (!GR_D3D_Device || index < MATRIX_VIEW || index > MATRIX_WORLD) return;
    // Flushed before the block changes, so that vertices already batched keep the matrices they
    // were added under.
    VertexBuilder::Flush();
    s_block[index] = matrix;
    // Set without comparing, so handing in the same world matrix again still costs a refresh.
    if (index == MATRIX_WORLD) g_WorldFacts.stale = true;
    // A new projection leaves the world-view product as it was.
    if (index != MATRIX_PROJECTION) Matrix_Multiply(s_block[MATRIX_WORLD_VIEW], s_block[MATRIX_WORLD], s_block[MATRIX_VIEW]);
    // Must follow the world-view product, which it reads.
    Matrix_Multiply(s_block[MATRIX_WORLD_VIEW_PROJECTION], s_block[MATRIX_WORLD_VIEW], s_block[MATRIX_PROJECTION]);
    MatrixBlock_UpdateShader();
    GR_D3D_MarkDirty(DSO_DIRTY_MATRICES);
    // The planes come from view and projection alone, so a new world matrix leaves them valid.
    if (index != MATRIX_WORLD) g_ViewChanged = true;
}

void Graphics_GetMatrix(int index, Matrix& out) {
    // An index out of range leaves out untouched.
    if (index >= 0 && index < MATRIX_Count) out = s_block[index];
}

void Graphics_SetMatrices(const Matrix* world, const Matrix* view, const Matrix* projection) {
    if (!GR_D3D_Device) return;
    VertexBuilder::Flush();
    // Most calls hand back matrices the block holds: the products, and the world matrix's facts,
    // are only made again from a factor whose bits changed.
    const bool newWorld = world && Replace(s_block[MATRIX_WORLD], *world);
    // A null pointer keeps what the slot holds.
    const bool newView = view && Replace(s_block[MATRIX_VIEW], *view);
    const bool newProjection = projection && Replace(s_block[MATRIX_PROJECTION], *projection);
    if (newWorld) g_WorldFacts.stale = true;
    if (newView || newProjection) g_ViewChanged = true;
    if (newWorld || newView) Matrix_Multiply(s_block[MATRIX_WORLD_VIEW], s_block[MATRIX_WORLD], s_block[MATRIX_VIEW]);
    if (newWorld || newView || newProjection)
        Matrix_Multiply(s_block[MATRIX_WORLD_VIEW_PROJECTION], s_block[MATRIX_WORLD_VIEW], s_block[MATRIX_PROJECTION]);
    // Done on each call that has a device, even when no bit changed.
    MatrixBlock_UpdateShader();
    GR_D3D_MarkDirty(DSO_DIRTY_MATRICES);
}

// Points at the live block, so later setter calls show through it.
const Matrix* Graphics_MatrixBlock() { return s_block; }

// Both facts are made together because one stale flag covers them; refreshing only one would let
// the other's inline reader return an old value.
void Graphics_RefreshWorldFacts() {
    const float* m = s_block[MATRIX_WORLD].m;
    float s = 0;
    for (int c = 0; c < 3; ++c) s = std::max(s, std::sqrt(m[c] * m[c] + m[4 + c] * m[4 + c] + m[8 + c] * m[8 + c]));
    g_WorldFacts.scale = s;
    Matrix identity;
    Matrix_Identity(identity);
    g_WorldFacts.identity = std::memcmp(m, identity.m, sizeof identity.m) == 0;
    g_WorldFacts.stale = false;
}
