// The drawing state of what is drawn over the whole finished frame (the on-screen keys): the
// window's pixels as its coordinates, the built-in shaders and no culling, depth, fog, blending,
// alpha test, stencil or lighting; what the game had set comes back after it.
#include <iterator>
#include <optional>

#include "Debug_Overlay.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/ShaderM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_DrawView.h"
#include "Matrix.h"
#include "RenderStateManager.h"

namespace {

constexpr int kPlainStates[] = {RS_CullMode,      RS_ZTestEnable,     RS_ZWriteEnable,  RS_FogEnable,
                                RS_BlendEnable,   RS_AlphaTestEnable, RS_StencilEnable, RS_LightEnable};

struct SavedDrawState {
    bool open = false;
    Matrix matrices[3];  // by MatrixSlot: view, projection, world
    int32_t viewport[4] = {};
    float viewArea[5] = {};
    uint32_t states[std::size(kPlainStates)] = {};
    std::optional<BuiltinShadersScope> shaders;
};

SavedDrawState s_saved;

}  // namespace

void DebugOverlay_BeginDraw() {
    if (s_saved.open) return;
    VertexBuilder::Flush();  // what is open was asked for under the game's state
    s_saved.open = true;
    for (int i = 0; i < 3; ++i) Graphics_GetMatrix(i, s_saved.matrices[i]);
    Graphics_GetViewport(&s_saved.viewport[0], &s_saved.viewport[1], &s_saved.viewport[2], &s_saved.viewport[3]);
    Graphics_GetViewArea(s_saved.viewArea);
    for (size_t i = 0; i < std::size(kPlainStates); ++i) {
        s_saved.states[i] = g_RenderStateManager.GetState(kPlainStates[i]);
        g_RenderStateManager.SetState(kPlainStates[i], 0);
    }
    s_saved.shaders.emplace();
    const int32_t width = Display_WindowWidth(), height = Display_WindowHeight();
    Graphics_SetViewport(0, 0, width, height);
    Graphics_SetViewArea(0, 0, float(width), float(height), 0);
    Matrix identity;
    Matrix_Identity(identity);
    Graphics_SetMatrices(&identity, nullptr, nullptr);
}

void DebugOverlay_EndDraw() {
    if (!s_saved.open) return;
    VertexBuilder::Flush();
    s_saved.open = false;
    s_saved.shaders.reset();
    for (size_t i = 0; i < std::size(kPlainStates); ++i) g_RenderStateManager.SetState(kPlainStates[i], s_saved.states[i]);
    const int32_t* port = s_saved.viewport;
    Graphics_SetViewport(port[0], port[1], port[2], port[3]);
    const float* area = s_saved.viewArea;
    Graphics_StoreViewArea(area[0], area[1], area[2], area[3], area[4]);
    Graphics_SetMatrices(&s_saved.matrices[MATRIX_WORLD], &s_saved.matrices[MATRIX_VIEW],
                         &s_saved.matrices[MATRIX_PROJECTION]);
}
