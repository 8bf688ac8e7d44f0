// The GPU pipeline state that drawing code may change: 36 render states and 10 sampler
// states for each of 8 texture stages, with deferred application and a save stack.
#pragma once

#include <cstdint>

struct GRTexture;

enum RenderState : int {
    RS_Reserved0 = 0, RS_ZTestEnable, RS_FillMode, RS_ShadeMode, RS_ZWriteEnable, RS_AlphaTestEnable,
    RS_SrcBlend, RS_DestBlend, RS_CullMode, RS_ZFunc, RS_AlphaTestRef, RS_AlphaTestFunc, RS_BlendEnable,
    RS_FogEnable, RS_Reserved14, RS_FogColor, RS_Reserved16, RS_FogStart, RS_FogEnd, RS_Reserved19,
    RS_Reserved20, RS_LightEnable, RS_Reserved22, RS_Reserved23, RS_ColorWriteEnable, RS_StencilEnable,
    RS_StencilFail, RS_StencilZFail, RS_StencilPass, RS_StencilFunc, RS_StencilRef, RS_StencilMask,
    RS_StencilWriteMask, RS_SepAlphaEnable, RS_SrcBlendAlpha, RS_DestBlendAlpha,
    RS_Count
};

enum SamplerState : int {
    SS_MagFilter = 0, SS_MinFilter, SS_AddressU, SS_AddressV, SS_MipFilter, SS_MinMip, SS_MaxMip, SS_MipBias,
    SS_MaxAniso, SS_MipEnable,
    SS_Count
};

constexpr int kTextureStages = 8;
constexpr int kSamplerWords = kTextureStages * SS_Count;  // 80
constexpr int kStateStackSlots = 32;

// Blend factor, compare function and stencil operation codes used as state values.
enum BlendCode : uint32_t {
    BLEND_ZERO = 1, BLEND_ONE, BLEND_SRCCOLOR, BLEND_INVSRCCOLOR, BLEND_SRCALPHA, BLEND_INVSRCALPHA,
    BLEND_DESTALPHA, BLEND_INVDESTALPHA, BLEND_DESTCOLOR, BLEND_INVDESTCOLOR, BLEND_SRCALPHASAT,
    BLEND_BLENDFACTOR = 14, BLEND_INVBLENDFACTOR
};
enum CompareCode : uint32_t {
    CMP_NEVER = 1, CMP_LESS, CMP_EQUAL, CMP_LESSEQUAL, CMP_GREATER, CMP_NOTEQUAL, CMP_GREATEREQUAL, CMP_ALWAYS
};
enum StencilOpCode : uint32_t {
    STENCILOP_KEEP = 1, STENCILOP_ZERO, STENCILOP_REPLACE, STENCILOP_INCRSAT, STENCILOP_DECRSAT,
    STENCILOP_INVERT, STENCILOP_INCR, STENCILOP_DECR
};

// One saved block of the state stack.
struct RenderStateBlock {
    uint32_t render[RS_Count];
    uint32_t sampler[kTextureStages][SS_Count];
    GRTexture* texture[kTextureStages];
};

// Requested values are compared with the values last handed to the device layer; the dirty
// masks say what differs, so a value set back before the next draw costs nothing.
class RenderStateManager {
public:
    void InitDefaults();

    uint32_t GetState(int id) const;
    uint32_t GetSamplerState(int stage, int state) const;
    uint32_t GetAppliedSamplerState(int stage, int state) const;

    void SetState(int id, uint32_t value);
    void SetSamplerState(int stage, int state, uint32_t value);
    void SetTexture(int stage, GRTexture* texture);
    void ForgetTexture(GRTexture* texture);

    // Hands on what waits; most flushes find nothing, and cost only the test.
    void Flush() {
        if (pending) HandOnDirty();
    }
    void ResetDeviceStates();

    void PushState();
    void PopState(bool restoreTextures);
    uint32_t PeekPrevState(int id) const;

    // Render states 1 to 35, the dump the remote debugger adds to its state report.
    void WriteStates(uint32_t (&words)[RS_Count - 1]) const;

    // Non-zero exactly when something waits to be applied: tested on every vertex allocation.
    uint64_t Pending() const { return pending; }
    uint64_t RenderDirty() const { return renderDirty; }
    uint64_t SamplerDirty(int word) const { return samplerDirty[word & 1]; }
    GRTexture* StageTexture(int stage) const { return stage >= 0 && stage < kTextureStages ? stageTexture[stage] : nullptr; }
    int Depth() const { return depth; }

private:
    void RecomputePending() { pending = renderDirty | ((samplerDirty[0] | samplerDirty[1]) != 0 ? 1u : 0u); }
    void HandOnDirty();

    uint64_t renderDirty = 0;
    uint64_t samplerDirty[2] = {0, 0};
    uint32_t applied[RS_Count] = {};
    uint32_t appliedSampler[kTextureStages][SS_Count] = {};
    GRTexture* stageTexture[kTextureStages] = {};
    uint32_t requested[RS_Count] = {};
    uint32_t requestedSampler[kTextureStages][SS_Count] = {};
    uint64_t pending = 0;
    RenderStateBlock stack[kStateStackSlots] = {};
    int depth = 0;
};

extern RenderStateManager g_RenderStateManager;

// The stencil-clip block of the room renderer: nine state words, 0xCAFEBABE meaning "leave alone".
constexpr uint32_t kClipStateUnset = 0xCAFEBABE;
struct ClipStateBlock {
    uint32_t stencilRef, stencilEnable, stencilFunc, stencilPass, colorWriteEnable, zWriteEnable,
        alphaTestEnable, alphaTestRef, alphaTestFunc;
    ClipStateBlock* next;
};

void Graphics_SetBlendMode(int mode);
void Graphics_SetLighting(bool enabled);
void Graphics_SetInterpolation(bool linear);
bool Graphics_GetInterpolation();
void Graphics_ResetRenderStates();
void Graphics_ApplyClipStates(const ClipStateBlock& block);
