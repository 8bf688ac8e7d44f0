/*
 * Gives a draw pass its few device operations by forwarding to the vertex batch and the display
 * layer; only the viewport fill does work of its own, swapping the matrices around one quad.
 */
#include "Graphics_Pass.h"

#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_Primitive.h"
#include "Matrix.h"

void Draw_Flush() { VertexBuilder::Flush(); }

void Draw_ClearTarget(uint32_t colour, uint32_t flags) { GR_D3D_Clear(colour, 1.0f, 0, flags); }

void Draw_FillViewport(uint32_t colour) {
    Matrix saved[3], identity;
    Matrix_Identity(identity);
    for (int i = 0; i < 3; ++i) Graphics_GetMatrix(i, saved[i]);
    // With identity matrices, corners from -1 to 1 span the whole viewport.
    Graphics_SetMatrices(&identity, &identity, &identity);
    if (auto* v = static_cast<ShapeVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLESTRIP, nullptr, VF_COLOUR, 4))) {
        v[0] = {-1, -1, 1, colour};
        v[1] = {-1, 1, 1, colour};
        v[2] = {1, -1, 1, colour};
        v[3] = {1, 1, 1, colour};
    }
    // Must come before the matrices are restored, or the quad could be drawn with the caller's.
    VertexBuilder::Flush();
    Graphics_SetMatrices(&saved[MATRIX_WORLD], &saved[MATRIX_VIEW], &saved[MATRIX_PROJECTION]);
}

TexVertex* Draw_TexturedTriangles(GRTexture* texture, int32_t count) {
    return static_cast<TexVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, texture, VF_TEXTURED, count));
}

bool Draw_FrameSeen() { return GR_D3D_PresentedFrameSeen(); }
