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

namespace {

struct TexelVertex {
    float u, v;
    uint32_t colour;
    float x, y, z;
};

// Where a vertex lands on a target of w x h (pixels from its upper left corner) and where its
// texture coordinates fall on a texture of that size, as the built-in vertex shader places it.
struct Landing {
    float px, py, tx, ty;
    float w;
    bool clipped;
};

Landing Land(const TexelVertex& v, const Matrix& m, int32_t width, int32_t height) {
    float clip[4];
    for (int j = 0; j < 4; ++j) clip[j] = v.x * m.m[j] + v.y * m.m[4 + j] + v.z * m.m[8 + j] + m.m[12 + j];
    Landing l{};
    l.w = clip[3];
    l.clipped = !(clip[3] > 0.0f) || !(clip[2] >= 0.0f && clip[2] <= clip[3]);
    if (l.clipped) return l;
    l.px = (clip[0] / clip[3] + 1.0f) * 0.5f * static_cast<float>(width);
    l.py = (1.0f - clip[1] / clip[3]) * 0.5f * static_cast<float>(height);
    l.tx = v.u * static_cast<float>(width);
    l.ty = v.v * static_cast<float>(height);
    return l;
}

// The corner of the target a landing is at (bit 0 right, bit 1 bottom), or -1. A pixel centre
// lies half a pixel inside the edges: a corner this near covers every one of them, and its
// texture coordinate this near the same corner of the texture makes each centre sample the texel
// under it however the rasteriser rounds.
constexpr float kCornerSlack = 1.0f / 16.0f;
int CornerOf(const Landing& l, int32_t width, int32_t height) {
    auto near = [](float a, float b) { return std::fabs(a - b) <= kCornerSlack; };
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const bool left = near(l.px, 0.0f), right = near(l.px, w), top = near(l.py, 0.0f), bottom = near(l.py, h);
    if ((!left && !right) || (!top && !bottom) || !near(l.tx, l.px) || !near(l.ty, l.py)) return -1;
    return (right ? 1 : 0) | (bottom ? 2 : 0);
}

// Whether two triangles of corners tile the target: each has three different corners and they
// share just the two ends of a diagonal.
bool TileTarget(const int a[3], const int b[3]) {
    auto mask = [](const int t[3]) {
        const int m = (1 << t[0]) | (1 << t[1]) | (1 << t[2]);
        return __builtin_popcount(static_cast<unsigned>(m)) == 3 ? m : 0;
    };
    const int ma = mask(a), mb = mask(b), shared = ma & mb;
    return ma && mb && (shared == 0b1001 || shared == 0b0110);
}

// Whether the state draws every pixel a batch covers through every channel as the first texture
// stage and the vertices give it: no depth or stencil test, no fog, no culling, filled.
bool DrawsCoveredPixelsAsGiven(const DeviceStateDesc& d) {
    return d.colourWriteMask == 15 && !d.depthEnable && !d.stencilEnable && !d.fogEnable && d.cullMode == 0 &&
           d.fillMode != 1 && d.fillMode != 2 && g_BaseTextureStage == 0;
}

// Whether the batch is one quad of the textured draw (strip or list) with a texture, drawn by the
// built-in shaders or a script shader that draws what they do.
bool IsTexelQuad(int32_t prim, int32_t format, const GRTexture* texture, int32_t count) {
    const bool strip = prim == PRIM_TRIANGLESTRIP && count == 4, list = prim == PRIM_TRIANGLELIST && count == 6;
    if ((!strip && !list) || format != VF_TEXTURED || !texture || !texture->texture || texture->multisample ||
        !GR_D3D_Context)
        return false;
    const ShaderProgram* scripted = ShaderProgram_Get(Shader_CurrentProgram());
    return !scripted || !scripted->vertex || !scripted->pixel || Shader_CurrentProgramDrawsTintedTexel();
}

// Whether the state writes the sampled texel as it is: untinted (the caller checks the colours),
// nearest, no test, no fog, no blending (or one that keeps the source whole), every channel. (A
// blend by the source's alpha keeps it whole only over a texture opaque throughout, which the
// device knows and decides for itself.)
bool CopiesTexelAsIs(const DeviceStateDesc& d) {
    if (!DrawsCoveredPixelsAsGiven(d) || d.alphaTestEnable || d.magFilter[0] == 1 || d.minFilter[0] == 1 ||
        d.mipFilter[0] == 2)
        return false;
    const auto one = uint32_t(HostBlend::One), zero = uint32_t(HostBlend::Zero);
    return !d.blendEnable || (GR_D3D_MapBlend(d.srcBlend) == one && GR_D3D_MapBlend(d.destBlend) == zero &&
                              GR_D3D_MapBlendAlpha(d.srcBlendAlpha) == one && GR_D3D_MapBlendAlpha(d.destBlendAlpha) == zero);
}

}  // namespace

bool GR_D3D_DrawAsCopy(int32_t prim, int32_t format, const GRTexture* texture, const void* vertices,
                              int32_t count) {
    if (!GR_D3D_DeviceRasterises() || !IsTexelQuad(prim, format, texture, count) || texture->mipLevels != 1 ||
        !CopiesTexelAsIs(g_DeviceStateDesc))
        return false;
    const GRTexture* surface = nullptr;
    if (!OnlyTarget(&surface)) return false;
    const GRTexture* target = surface ? surface : GR_D3D_ScreenTarget();
    if (!target || !target->texture || target->multisample || target == texture || target->texture == texture->texture)
        return false;
    const HostTexture2DDesc& from = texture->texture->desc;
    const HostTexture2DDesc& to = target->texture->desc;
    if (from.width != to.width || from.height != to.height || from.format != to.format || to.mipLevels != 1 ||
        from.sampleCount != 1 || to.sampleCount != 1)
        return false;
    const auto width = static_cast<int32_t>(to.width), height = static_cast<int32_t>(to.height);
    if (!ViewportIsWhole(width, height)) return false;
    TexelVertex v[6];
    std::memcpy(v, vertices, sizeof(TexelVertex) * static_cast<size_t>(count));
    const Matrix& wvp = Graphics_MatrixBlock()[MATRIX_WORLD_VIEW_PROJECTION];
    int corner[6];
    float w = 0.0f;
    for (int i = 0; i < count; ++i) {
        if (v[i].colour != 0xFFFFFFFFu) return false;
        const Landing l = Land(v[i], wvp, width, height);
        // One w for all: the coordinates are interpolated as they are in the target.
        if (l.clipped || (i > 0 && l.w != w)) return false;
        w = l.w;
        corner[i] = CornerOf(l, width, height);
        if (corner[i] < 0) return false;
    }
    const int* second = count == 4 ? corner + 1 : corner + 3;  // a strip's, a list's
    if (!TileTarget(corner, second)) return false;
    GR_D3D_Context->CopySubresourceRegion(target->texture, 0, 0, 0, 0, texture->texture, 0, nullptr);
    return true;
}

bool GR_D3D_SubmitShortcut(int32_t prim, int32_t format, const GRTexture* texture, const void* vertices,
                           int32_t count) {
    if (prim == PRIM_TRIANGLEFAN) return false;  // its vertices are not those of the triangles drawn
    return GR_D3D_FillAsClear(prim, format, vertices, count) || GR_D3D_DrawAsCopy(prim, format, texture, vertices, count);
}
