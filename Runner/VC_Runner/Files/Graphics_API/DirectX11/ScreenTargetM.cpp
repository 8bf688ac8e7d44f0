// The copy of the screen target over the back buffer, just before a present.
#include <cstdint>

#include "Graphics_DisplayM.h"
#include "Matrix.h"
#include "RenderStateManager.h"
#include "ShaderM.h"
#include "StateManagerM.h"
#include "TexturesM.h"
#include "VertexBuilderM.h"

namespace {

// Laid out as VF_TEXTURED vertices, since the quad is written directly into the batch's memory.
struct TexturedVertex {
    float u, v;
    uint32_t colour;
    float x, y, z;
};

}  // namespace

bool GR_BlitScreenTarget() {
    GRTexture* screen = GR_D3D_ScreenTarget();
    HostTexture2D* backBuffer = GR_D3D_BackBuffer();
    HostRenderTargetView* backBufferView = GR_D3D_BackBufferView();
    if (!screen || !backBuffer || !backBufferView || !GR_D3D_Context) return false;
    // Paired with the pop near the end; nothing in between returns early, so the target stack
    // stays balanced.
    GR_Surface_PushTarget();
    for (int slot = 0; slot < 4; ++slot) GR_Surface_SetTarget(slot, nullptr);
    // An entry without targets stands for the screen target while drawing; here it is the back buffer.
    GR_D3D_Context->OMSetRenderTargets(1, &backBufferView, nullptr);
    // Drawing the quad binds the screen target to stage 0, so the texture there now is remembered
    // and set again at the end.
    GRTexture* const stageTexture = GR_Texture_DeviceBound(0);

    static constexpr int kSlots[3] = {MATRIX_WORLD, MATRIX_VIEW, MATRIX_PROJECTION};
    Matrix saved[3], identity;
    Matrix_Identity(identity);
    for (int i = 0; i < 3; ++i) Graphics_GetMatrix(kSlots[i], saved[i]);
    Graphics_SetMatrices(&identity, &identity, &identity);
    // Set ahead of the save, so the saved description holds blending off; that is why it is
    // switched on separately after the restore.
    GR_D3D_SetRenderState(RS_BlendEnable, 0);
    GR_D3D_SaveStateDesc();
    GR_D3D_SetRenderState(RS_ColorWriteEnable, 15);
    GR_D3D_SetRenderState(RS_AlphaTestEnable, 0);
    GR_D3D_SetRenderState(RS_CullMode, 0);
    GR_D3D_SetRenderState(RS_ZTestEnable, 0);

    const auto width = static_cast<int32_t>(backBuffer->desc.width);
    const auto height = static_cast<int32_t>(backBuffer->desc.height);
    GR_SetViewportAndScissor(0, 0, width, height);
    {
        // A script shader the game left set must not tint the copy.
        const BuiltinShadersScope builtin;
        auto* quad = static_cast<TexturedVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLESTRIP, screen, VF_TEXTURED, 4));
        if (quad) {
            // With identity matrices, positions are clip coordinates from -1 to 1. The bottom
            // edge, y = -1, takes v = 1 because texture rows run top first.
            quad[0] = {0, 1, 0xFFFFFFFFu, -1, -1, 0};
            quad[1] = {0, 0, 0xFFFFFFFFu, -1, 1, 0};
            quad[2] = {1, 1, 0xFFFFFFFFu, 1, -1, 0};
            quad[3] = {1, 0, 0xFFFFFFFFu, 1, 1, 0};
        }
        // Flushed inside the scope, so the quad is drawn while the built-in shaders are still in
        // force.
        VertexBuilder::Flush();
    }

    Graphics_SetMatrices(&saved[0], &saved[1], &saved[2]);
    GR_D3D_RestoreStateDesc();
    GR_D3D_SetRenderState(RS_BlendEnable, 1);
    // Leaves the viewport covering the whole screen target.
    GR_SetViewportAndScissor(0, 0, screen->width, screen->height);
    const bool popped = GR_Surface_PopTarget();
    GR_Texture_Set(0, stageTexture);
    return popped;
}
