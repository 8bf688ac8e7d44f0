#include "Graphics_DrawShortcuts.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "FrameDigestM.h"
#include "Graphics_DisplayM.h"
#include "Matrix.h"
#include "ShaderM.h"
#include "StateManagerM.h"
#include "TexturesM.h"
#include "VertexBuilderM.h"

namespace {

struct FillVertex {
    float x, y, z;
    uint32_t colour;
};

bool IsIdentity(const Matrix& m) {
    Matrix identity;
    Matrix_Identity(identity);
    return std::memcmp(&m, &identity, sizeof m) == 0;
}

// The four corners of the clip square as a strip of two triangles, all of one opaque colour.
bool CoversClipSquare(const FillVertex* v) {
    for (int i = 0; i < 4; ++i)
        if (std::fabs(v[i].x) != 1.0f || std::fabs(v[i].y) != 1.0f || !(v[i].z >= 0.0f && v[i].z <= 1.0f) ||
            v[i].colour != v[0].colour)
            return false;
    auto opposite = [](const FillVertex& a, const FillVertex& b) { return a.x == -b.x && a.y == -b.y; };
    return opposite(v[0], v[3]) && opposite(v[1], v[2]) && !(v[1].x == v[0].x && v[1].y == v[0].y) &&
           !(v[1].x == v[3].x && v[1].y == v[3].y) && (v[0].colour >> 24) == 0xFFu;
}

// Whether the state writes an opaque fragment's colour and alpha as they are: no test, no fog, and
// blend factors that take all of the source and none of the target when the source alpha is 1.
bool WritesOpaqueColourAsIs(const DeviceStateDesc& d) {
    if (d.colourWriteMask != 15 || d.depthEnable || d.stencilEnable || d.fogEnable || d.cullMode != 0 ||
        d.fillMode == 1 || d.fillMode == 2 || (d.alphaTestEnable && d.alphaRef >= 255))
        return false;
    if (!d.blendEnable) return true;
    auto whole = [](uint32_t b) { return b == uint32_t(HostBlend::One) || b == uint32_t(HostBlend::SrcAlpha); };
    auto none = [](uint32_t b) { return b == uint32_t(HostBlend::Zero) || b == uint32_t(HostBlend::InvSrcAlpha); };
    return whole(GR_D3D_MapBlend(d.srcBlend)) && none(GR_D3D_MapBlend(d.destBlend)) &&
           whole(GR_D3D_MapBlendAlpha(d.srcBlendAlpha)) && none(GR_D3D_MapBlendAlpha(d.destBlendAlpha));
}

// The draw's one target, when no slot but the first has one: the surface set there (null when it
// has no view of its own) or else the screen.
bool OnlyTarget(const GRTexture** surface) {
    for (int slot = 1; slot < 4; ++slot)
        if (GR_Surface_GetTarget(slot)) return false;
    const GRTexture* first = GR_Surface_GetTarget(0);
    *surface = first && first->target ? first : nullptr;
    return true;
}

// Whether the applied viewport is all of a target of width x height.
bool ViewportIsWhole(int32_t width, int32_t height) {
    int32_t a[4];
    GR_D3D_AppliedViewport(a);
    return a[0] == 0 && a[1] == 0 && a[2] == width && a[3] == height;
}

// The draw's one target when it has 8 bits a channel (where a clear's colour and a drawn one are
// the same bytes) and all of it is in the viewport: its view and size; null for any other.
HostRenderTargetView* WholeEightBitTarget(int32_t* width, int32_t* height) {
    const GRTexture* surface = nullptr;
    if (!OnlyTarget(&surface)) return nullptr;
    const GRTexture* target = surface ? surface : GR_D3D_ScreenTarget();
    HostRenderTargetView* view = surface ? surface->target : GR_D3D_ScreenTargetView();
    if (!view || (target && target->format != 6)) return nullptr;
    *width = target ? target->width : GR_D3D_BackBufferWidth();
    *height = target ? target->height : GR_D3D_BackBufferHeight();
    return ViewportIsWhole(*width, *height) ? view : nullptr;
}

}  // namespace

bool GR_D3D_FillAsClear(int32_t prim, int32_t format, const void* vertices, int32_t count) {
    if (prim != PRIM_TRIANGLESTRIP || format != VF_COLOUR || count != 4 || !GR_D3D_Context) return false;
    const ShaderProgram* scripted = ShaderProgram_Get(Shader_CurrentProgram());
    if (scripted && scripted->vertex && scripted->pixel) return false;
    FillVertex v[4];
    std::memcpy(v, vertices, sizeof v);
    if (!CoversClipSquare(v) || !IsIdentity(Graphics_MatrixBlock()[MATRIX_WORLD_VIEW_PROJECTION]) ||
        !WritesOpaqueColourAsIs(g_DeviceStateDesc))
        return false;
    int32_t width = 0, height = 0;
    HostRenderTargetView* view = WholeEightBitTarget(&width, &height);
    if (!view) return false;
    float rgba[4];
    for (int c = 0; c < 4; ++c) rgba[c] = static_cast<float>((v[0].colour >> (8 * c)) & 0xFF) / 255.0f;
    if (view == GR_D3D_ScreenTargetView()) GR_FrameDigest_NoteClear(rgba);
    GR_D3D_Context->ClearRenderTargetView(view, rgba);
    return true;
}

bool GR_D3D_SubmitShortcut(int32_t prim, int32_t format, const void* vertices, int32_t count) {
    if (prim == PRIM_TRIANGLEFAN) return false;  // its vertices are not those of the triangles drawn
    return GR_D3D_FillAsClear(prim, format, vertices, count);
}
