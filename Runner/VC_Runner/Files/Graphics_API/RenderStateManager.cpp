#include "RenderStateManager.h"

#include <bit>
#include <cstring>

#include "Console.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/ShaderM.h"
#include "DirectX11/StateManagerM.h"
#include "DirectX11/TexturesM.h"
#include "DirectX11/VertexBuilderM.h"

RenderStateManager g_RenderStateManager;

namespace {

constexpr uint32_t kFloatZero = 0x00000000u;
constexpr uint32_t kFloatOne = 0x3F800000u;
constexpr uint32_t kFloatSixteen = 0x41800000u;

// Defaults of render states 1 to 35 (index 0 is never reset).
constexpr uint32_t kRenderDefaults[RS_Count] = {
    0,          0, 3, 2, 1, 0, BLEND_SRCALPHA, BLEND_INVSRCALPHA, 0, CMP_LESSEQUAL,
    0,          CMP_GREATER, 1, 0, 0, 0, 1, kFloatZero, kFloatOne, 0,
    0,          0, 0, 3, 15, 0, STENCILOP_KEEP, STENCILOP_KEEP, STENCILOP_KEEP, CMP_ALWAYS,
    0,          0xFFFFFFFFu, 0xFFFFFFFFu, 0, BLEND_SRCALPHA, BLEND_INVSRCALPHA,
};

constexpr uint64_t kRenderMask = (1ull << RS_Count) - 1;
constexpr uint64_t kSamplerHighMask = (1ull << (kSamplerWords - 64)) - 1;

constexpr uint32_t kSamplerDefaults[SS_Count] = {1, 1, 1, 1, 1, kFloatZero, kFloatSixteen, kFloatZero, 16, 2};

bool RenderStateIdValid(int id) { return id >= 0 && id < RS_Count; }
bool SamplerIdValid(int stage, int state) {
    return stage >= 0 && stage < kTextureStages && state >= 0 && state < SS_Count;
}

}  // namespace

void RenderStateManager::InitDefaults() {
    renderDirty = ~0ull;
    samplerDirty[0] = samplerDirty[1] = ~0ull;
    for (int i = 1; i < RS_Count; ++i) applied[i] = requested[i] = kRenderDefaults[i];
    requested[0] = applied[0];
    for (int s = 0; s < kTextureStages; ++s) {
        std::memcpy(appliedSampler[s], kSamplerDefaults, sizeof kSamplerDefaults);
        std::memcpy(requestedSampler[s], kSamplerDefaults, sizeof kSamplerDefaults);
        stageTexture[s] = nullptr;
    }
    RecomputePending();
}

uint32_t RenderStateManager::GetState(int id) const { return RenderStateIdValid(id) ? requested[id] : 0; }

uint32_t RenderStateManager::GetSamplerState(int stage, int state) const {
    return SamplerIdValid(stage, state) ? requestedSampler[stage][state] : 0;
}

uint32_t RenderStateManager::GetAppliedSamplerState(int stage, int state) const {
    return SamplerIdValid(stage, state) ? appliedSampler[stage][state] : 0;
}

void RenderStateManager::SetState(int id, uint32_t value) {
    if (!RenderStateIdValid(id) || requested[id] == value) return;
    const uint64_t bit = 1ull << id;
    if (value != applied[id])
        renderDirty |= bit;
    else
        renderDirty &= ~bit;
    requested[id] = value;
    RecomputePending();
}

void RenderStateManager::SetSamplerState(int stage, int state, uint32_t value) {
    if (!SamplerIdValid(stage, state) || requestedSampler[stage][state] == value) return;
    const int j = stage * SS_Count + state;
    const uint64_t bit = 1ull << (j & 63);
    if (value != appliedSampler[stage][state])
        samplerDirty[j >> 6] |= bit;
    else
        samplerDirty[j >> 6] &= ~bit;
    requestedSampler[stage][state] = value;
    RecomputePending();
}

void RenderStateManager::SetTexture(int stage, GRTexture* texture) {
    if (stage >= 0 && stage < kTextureStages) stageTexture[stage] = texture;
}

void RenderStateManager::ForgetTexture(GRTexture* texture) {
    if (!texture) return;
    for (GRTexture*& t : stageTexture)
        if (t == texture) t = nullptr;
    for (int b = 0; b < depth; ++b)
        for (GRTexture*& t : stack[b].texture)
            if (t == texture) t = nullptr;
}

// Hands on every dirty value, render states first, each group in ascending id.
void RenderStateManager::HandOnDirty() {
    // InitDefaults marks all 64 bits; only the 36 real states are handed on.
    for (uint64_t bits = renderDirty & kRenderMask; bits; bits &= bits - 1) {
        const int id = std::countr_zero(bits);
        GR_D3D_SetRenderState(id, requested[id]);
        applied[id] = requested[id];
    }
    renderDirty = 0;
    if (samplerDirty[0] | samplerDirty[1]) {
        for (int word = 0; word < 2; ++word) {
            const uint64_t mask = word == 0 ? ~0ull : kSamplerHighMask;
            for (uint64_t bits = samplerDirty[word] & mask; bits; bits &= bits - 1) {
                const int j = word * 64 + std::countr_zero(bits);
                const int stage = j / SS_Count, state = j % SS_Count;
                GR_D3D_SetSamplerState(stage, state, requestedSampler[stage][state]);
                appliedSampler[stage][state] = requestedSampler[stage][state];
            }
        }
        samplerDirty[0] = samplerDirty[1] = 0;
    }
    pending = 0;
}

void RenderStateManager::ResetDeviceStates() {
    renderDirty = ~0ull;
    samplerDirty[0] = samplerDirty[1] = ~0ull;
    HandOnDirty();
}

void RenderStateManager::PushState() {
    RenderStateBlock& block = stack[depth];
    std::memcpy(block.render, requested, sizeof requested);
    std::memcpy(block.sampler, requestedSampler, sizeof requestedSampler);
    std::memcpy(block.texture, stageTexture, sizeof stageTexture);
    if (depth >= kStateStackSlots - 1) {
        g_DebugConsole->Output("GPU state stack has run out of space\n");
        depth = kStateStackSlots - 1;
        return;
    }
    ++depth;
}

void RenderStateManager::PopState(bool restoreTextures) {
    if (depth < 1)
        g_DebugConsole->Output("Attempting to drop below bottom of GPU state stack\n");
    else
        --depth;
    // The same as SetState and SetSamplerState on all 116 values, with one pending update.
    const RenderStateBlock& block = stack[depth];
    for (int id = 0; id < RS_Count; ++id) {
        const uint32_t value = block.render[id];
        if (value == requested[id]) continue;
        requested[id] = value;
        const uint64_t bit = 1ull << id;
        renderDirty = value != applied[id] ? renderDirty | bit : renderDirty & ~bit;
    }
    for (int stage = 0, j = 0; stage < kTextureStages; ++stage) {
        for (int state = 0; state < SS_Count; ++state, ++j) {
            const uint32_t value = block.sampler[stage][state];
            if (value == requestedSampler[stage][state]) continue;
            requestedSampler[stage][state] = value;
            const uint64_t bit = 1ull << (j & 63);
            uint64_t& word = samplerDirty[j >> 6];
            word = value != appliedSampler[stage][state] ? word | bit : word & ~bit;
        }
    }
    RecomputePending();
    if (restoreTextures) {
        VertexBuilder::Flush();
        // Copied first: binding goes through the manager and must not read a slot it rewrites.
        GRTexture* textures[kTextureStages];
        std::memcpy(textures, block.texture, sizeof textures);
        for (int s = 0; s < kTextureStages; ++s) GR_Texture_Set(s, textures[s]);
    }
}

uint32_t RenderStateManager::PeekPrevState(int id) const {
    if (depth < 1) {
        g_DebugConsole->Output("RenderStateManager::PeekPrevState() - state stack is empty so nothing to read\n");
        return 0;
    }
    return RenderStateIdValid(id) ? stack[depth - 1].render[id] : 0;
}

void RenderStateManager::WriteStates(uint32_t (&words)[RS_Count - 1]) const {
    std::memcpy(words, requested + 1, sizeof words);
}

void Graphics_SetBlendMode(int mode) {
    uint32_t src = BLEND_SRCALPHA, dest = BLEND_INVSRCALPHA;
    switch (mode) {
        case 1: dest = BLEND_ONE; break;
        case 2: dest = BLEND_INVSRCCOLOR; break;
        case 3: src = BLEND_ZERO; dest = BLEND_INVSRCCOLOR; break;
        default: break;
    }
    RenderStateManager& rs = g_RenderStateManager;
    rs.SetState(RS_SrcBlend, src);
    rs.SetState(RS_DestBlend, dest);
    rs.SetState(RS_SrcBlendAlpha, src);
    rs.SetState(RS_DestBlendAlpha, dest);
}

void Graphics_SetLighting(bool enabled) { g_RenderStateManager.SetState(RS_LightEnable, enabled ? 1 : 0); }

void Graphics_SetInterpolation(bool linear) {
    const uint32_t filter = linear ? 1 : 0;
    for (int s = 0; s < kTextureStages; ++s) {
        g_RenderStateManager.SetSamplerState(s, SS_MagFilter, filter);
        g_RenderStateManager.SetSamplerState(s, SS_MinFilter, filter);
    }
}

bool Graphics_GetInterpolation() { return g_RenderStateManager.GetSamplerState(0, SS_MagFilter) == 1; }

void Graphics_ResetRenderStates() {
    if (!GR_D3D_Device) return;
    g_BaseTextureStage = 0;
    GR_D3D_InitStateDesc();
    g_RenderStateManager.SetState(RS_BlendEnable, 1);
    GR_Texture_Set(0, nullptr);
    Graphics_SetInterpolation(g_InterpolatePixels);
    VertexBuilder::Flush();
    g_RenderStateManager.ResetDeviceStates();
}

void Graphics_ApplyClipStates(const ClipStateBlock& block) {
    const uint32_t words[9] = {block.stencilRef,       block.stencilEnable, block.stencilFunc,
                               block.stencilPass,      block.colorWriteEnable, block.zWriteEnable,
                               block.alphaTestEnable,  block.alphaTestRef,  block.alphaTestFunc};
    static constexpr int kIds[9] = {RS_StencilRef,       RS_StencilEnable,  RS_StencilFunc,
                                    RS_StencilPass,      RS_ColorWriteEnable, RS_ZWriteEnable,
                                    RS_AlphaTestEnable,  RS_AlphaTestRef,   RS_AlphaTestFunc};
    for (int i = 0; i < 9; ++i)
        if (words[i] != kClipStateUnset) g_RenderStateManager.SetState(kIds[i], words[i]);
}
