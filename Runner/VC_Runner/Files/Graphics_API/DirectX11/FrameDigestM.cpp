#include "FrameDigestM.h"

#include <cmath>
#include <cstring>

#include "Graphics_DisplayM.h"
#include "Matrix.h"
#include "ShaderM.h"
#include "StateManagerM.h"
#include "TexturesM.h"

namespace {

// The writes since the frame's last whole clear of its target: before it the target's pixels
// depend on earlier frames, after it on those writes alone.
struct Digest {
    uint64_t hash = 14695981039346656037ull;
    bool cleared = false;
    bool followed = true;
};

Digest s_frame, s_last;
bool s_lastKnown = false;
bool s_following = false;

// Eight bytes a step (a frame's batches are mixed whole, vertices and all), the tail a byte a step.
void Mix(const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint64_t h = s_frame.hash;
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        h = (h ^ word) * 1099511628211ull;
        h ^= h >> 29;
    }
    for (; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    s_frame.hash = h;
}

template <typename T>
void MixValue(const T& value) {
    Mix(&value, sizeof value);
}

// Whether a batch now goes to the frame's own target: no surface is set in any slot.
bool ToFrameTarget() {
    for (int slot = 0; slot < 4; ++slot)
        if (GR_Surface_GetTarget(slot)) return false;
    return true;
}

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

// Whether the frame's own target has 8 bits a channel (where a clear's colour and a drawn one are
// the same bytes) and all of it is in the viewport.
bool FrameTargetIsWhole() {
    const GRTexture* target = GR_D3D_ScreenTarget();
    if (!GR_D3D_ScreenTargetView() || (target && target->format != 6)) return false;
    const int32_t width = target ? target->width : GR_D3D_BackBufferWidth();
    const int32_t height = target ? target->height : GR_D3D_BackBufferHeight();
    int32_t a[4];
    GR_D3D_AppliedViewport(a);
    return a[0] == 0 && a[1] == 0 && a[2] == width && a[3] == height;
}

// A batch to the frame's own target that fills all of it with one opaque colour, whatever was
// there (a layer's colour over the view: a strip over the clip square with no transform): its
// colour as a clear's; false for any other batch.
bool FillsFrameTarget(int32_t prim, int32_t format, const void* vertices, size_t bytes, float rgba[4]) {
    if (prim != PRIM_TRIANGLESTRIP || format != VF_COLOUR || bytes != 4 * sizeof(FillVertex)) return false;
    const ShaderProgram* scripted = ShaderProgram_Get(Shader_CurrentProgram());
    if (scripted && scripted->vertex && scripted->pixel) return false;
    FillVertex v[4];
    std::memcpy(v, vertices, sizeof v);
    if (!CoversClipSquare(v) || !IsIdentity(Graphics_MatrixBlock()[MATRIX_WORLD_VIEW_PROJECTION]) ||
        !WritesOpaqueColourAsIs(g_DeviceStateDesc) || !FrameTargetIsWhole())
        return false;
    for (int c = 0; c < 4; ++c) rgba[c] = static_cast<float>((v[0].colour >> (8 * c)) & 0xFF) / 255.0f;
    return true;
}

}  // namespace

void GR_FrameDigest_Begin(bool follow) {
    s_frame = Digest{};
    s_following = follow;
    if (!follow) s_lastKnown = false;
}

void GR_FrameDigest_NoteBatch(int32_t prim, int32_t format, const GRTexture* texture, const void* vertices,
                              size_t bytes) {
    if (!s_following || !ToFrameTarget()) return;
    // A fill of the whole target leaves what a clear to its colour does.
    if (float rgba[4]; FillsFrameTarget(prim, format, vertices, bytes, rgba)) {
        GR_FrameDigest_NoteClear(rgba);
        return;
    }
    if (!s_frame.followed) return;
    const ShaderProgram* scripted = ShaderProgram_Get(Shader_CurrentProgram());
    if ((scripted && (scripted->vertex || scripted->pixel)) || (texture && (!texture->texture || texture->multisample))) {
        s_frame.followed = false;
        return;
    }
    uint64_t stamp = 0;
    if (texture) {
        stamp = GR_D3D_Context ? GR_D3D_Context->ContentStamp(texture->texture) : 0;
        if (stamp == 0) {
            s_frame.followed = false;
            return;
        }
    }
    const uint8_t kind = 1;
    MixValue(kind);
    MixValue(prim);
    MixValue(format);
    MixValue(texture);
    MixValue(stamp);
    MixValue(g_BaseTextureStage);
    // What the built-in shaders are given: the matrices, materials and lights, and the states.
    const Matrix* block = Graphics_MatrixBlock();
    Mix(block, sizeof(Matrix) * MATRIX_Count);
    uint8_t vertexMaterial[kVertexMaterialBufferSize], pixelMaterial[kPixelMaterialBufferSize];
    GR_D3D_FillVertexMaterial(vertexMaterial);
    GR_D3D_FillPixelMaterial(pixelMaterial);
    MixValue(vertexMaterial);
    MixValue(pixelMaterial);
    if (g_DeviceStateDesc.lightingEnable) {
        uint8_t lights[kLightsBufferSize];
        GR_D3D_FillLights(lights);
        MixValue(lights);
    }
    MixValue(g_DeviceStateDesc);
    int32_t viewport[4];
    GR_D3D_AppliedViewport(viewport);
    MixValue(viewport);
    MixValue(bytes);
    Mix(vertices, bytes);
}

void GR_FrameDigest_NoteClear(const float rgba[4]) {
    if (!s_following || !ToFrameTarget()) return;
    s_frame = Digest{};
    s_frame.cleared = true;
    Mix(rgba, sizeof(float) * 4);
}

bool GR_FrameDigest_End() {
    if (!s_following) return false;
    const bool same = s_lastKnown && s_frame.cleared && s_frame.followed && s_last.cleared && s_last.followed &&
                      s_frame.hash == s_last.hash;
    s_last = s_frame;
    s_lastKnown = true;
    return same;
}

void GR_FrameDigest_Forget() { s_lastKnown = false; }
