#include "FrameDigestM.h"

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

}  // namespace

void GR_FrameDigest_Begin(bool follow) {
    s_frame = Digest{};
    s_following = follow;
    if (!follow) s_lastKnown = false;
}

void GR_FrameDigest_NoteBatch(int32_t prim, int32_t format, const GRTexture* texture, const void* vertices,
                              size_t bytes) {
    if (!s_following || !s_frame.followed || !ToFrameTarget()) return;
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
