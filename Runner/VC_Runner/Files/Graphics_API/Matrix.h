// 4x4 matrices: 16 floats, row-major, row vectors multiplied on the left (v' = v x M), so the
// translation sits in elements 12 to 14 and A x B applies A first. Left-handed; projections map
// depth to 0..1.
#pragma once

#include <cstdint>

struct Matrix {
    float m[16];
};

enum MatrixSlot : int { MATRIX_VIEW = 0, MATRIX_PROJECTION, MATRIX_WORLD, MATRIX_WORLD_VIEW, MATRIX_WORLD_VIEW_PROJECTION, MATRIX_Count };

void Matrix_Identity(Matrix& out);
// out = a x b; out must be neither a nor b.
void Matrix_Multiply(Matrix& out, const Matrix& a, const Matrix& b);
void Matrix_MultiplyFast(Matrix& out, const Matrix& a, const Matrix& b);
// Inverts in place; false (matrix unchanged) when the determinant is exactly 0.
bool Matrix_Invert(Matrix& matrix);
void Matrix_BuildLookAt(Matrix& out, const float eye[3], const float at[3], const float up[3]);
void Matrix_BuildOrthographic(Matrix& out, float width, float height, float nearZ, float farZ);
void Matrix_BuildPerspective(Matrix& out, float width, float height, float nearZ, float farZ);
void Matrix_BuildPerspectiveFov(Matrix& out, float fov, float aspect, float nearZ, float farZ);
void Matrix_BuildRotationZ(Matrix& out, float degrees);
// (x, y, z, 1) x M, without division by w.
void Matrix_TransformPoint(const Matrix& matrix, const float in[3], float out[3]);

// The matrix block: view, projection, world and the two products, kept up to date by the setters.
void Graphics_SetMatrix(int index, const Matrix& matrix);
void Graphics_GetMatrix(int index, Matrix& out);
void Graphics_SetMatrices(const Matrix* world, const Matrix* view, const Matrix* projection);
const Matrix* Graphics_MatrixBlock();  // all five, in slot order
// The world matrix's largest axis scale and whether it is the identity, made again on the first
// read after the matrix changes: read in line, as every sprite's view test asks.
struct WorldFacts {
    float scale = 0;
    bool identity = false;
    bool stale = true;
};
extern WorldFacts g_WorldFacts;
void Graphics_RefreshWorldFacts();
// The largest length of the world matrix's x, y and z axes: how much it can grow a radius.
inline float Graphics_WorldScale() {
    if (g_WorldFacts.stale) Graphics_RefreshWorldFacts();
    return g_WorldFacts.scale;
}
// Whether the world matrix is exactly the identity (every bit; -0 is not 0 here).
inline bool Graphics_WorldIsIdentity() {
    if (g_WorldFacts.stale) Graphics_RefreshWorldFacts();
    return g_WorldFacts.identity;
}

// Set when the view or projection changes; read and cleared by the view-area code.
extern bool g_ViewChanged;
