// Device side of the GPU state: the values the render-state manager hands on are kept in a
// device-level description; the state objects and the built-in shaders' constant buffers built
// from it are rebuilt just before a draw, and only those marked out of date.
#pragma once

#include <cstdint>

void GR_D3D_SetRenderState(int id, uint32_t value);
void GR_D3D_SetSamplerState(int stage, int state, uint32_t value);
void GR_D3D_InitStateDesc();
void GR_D3D_SaveStateDesc();
void GR_D3D_RestoreStateDesc();
// Brings the device up to date before a draw; `defaultShaders` is false while a script shader's
// own buffers hold the constant-buffer slots.
void GR_D3D_ApplyStates(bool defaultShaders);
void GR_D3D_ReleaseStateObjects();

// Out-of-date device objects.
constexpr uint32_t DSO_DIRTY_MATRICES = 0x0001;
constexpr uint32_t DSO_DIRTY_BLEND = 0x0002;
constexpr uint32_t DSO_DIRTY_DEPTHSTENCIL = 0x0004;
constexpr uint32_t DSO_DIRTY_RASTERIZER = 0x0008;
constexpr uint32_t DSO_DIRTY_SAMPLER0 = 0x0010;  // << stage
constexpr uint32_t DSO_DIRTY_PIXEL_MATERIAL = 0x1000;
constexpr uint32_t DSO_DIRTY_VERTEX_MATERIAL = 0x2000;
constexpr uint32_t DSO_DIRTY_LIGHTS = 0x4000;
constexpr uint32_t DSO_DIRTY_BUFFERS =
    DSO_DIRTY_MATRICES | DSO_DIRTY_PIXEL_MATERIAL | DSO_DIRTY_VERTEX_MATERIAL | DSO_DIRTY_LIGHTS;
extern uint32_t g_DeviceStateDirty;
inline void GR_D3D_MarkDirty(uint32_t bits) { g_DeviceStateDirty |= bits; }

constexpr int kDeviceStages = 8;

struct DeviceStateDesc {
    int32_t srcBlend, destBlend, srcBlendAlpha, destBlendAlpha;
    uint32_t colourWriteMask;
    bool blendEnable, depthEnable;
    int32_t depthFunc;
    bool depthWrite, lightingEnable;
    int32_t cullMode, fillMode;
    int32_t magFilter[kDeviceStages], minFilter[kDeviceStages], mipFilter[kDeviceStages];
    int32_t addressU[kDeviceStages], addressV[kDeviceStages];
    float minLod[kDeviceStages], maxLod[kDeviceStages], lodBias[kDeviceStages];
    int32_t maxAnisotropy[kDeviceStages];
    bool alphaTestEnable;
    int32_t alphaRef;
    bool fogEnable;
    uint32_t fogColour;
    float fogStart, fogEnd;
    bool stencilEnable;
    uint32_t stencilRef, stencilReadMask, stencilWriteMask;
    int32_t stencilFunc, stencilFailOp, stencilDepthFailOp, stencilPassOp;
};
extern DeviceStateDesc g_DeviceStateDesc;
// Chooses between the lit and the unlit built-in shader for 36-byte vertices.
extern bool g_DeviceLighting;
// Data files of major version 1 or less turn depth writes on with the depth test.
extern int32_t g_DeviceDataMajorVersion;

// The device light table the lights buffer is filled from.
struct DeviceLight {
    bool enabled;
    bool point;  // else directional
    float x, y, z, range;
    float colour[4];
};
struct DeviceLights {
    float ambient[4];
    DeviceLight light[8];
};
extern DeviceLights g_DeviceLights;

// The script-visible light table, which the light built-ins write; its values also go to script
// shaders as uniforms. Here, beneath both, so that the shaders need not see the built-ins.
struct LightTable {
    float enabled[8];
    int32_t kind[8];          // 0 directional, 1 point
    float direction[8][4];    // the normalised direction negated, w 1 (directional lights)
    float point[8][4];        // x, y, z, range (point lights)
    float colour[8][4];       // 0..1
    bool lightingEnabled;
    uint32_t ambientColour;   // as the script gave it
};
extern LightTable g_LightTable;
inline const LightTable& Light_Table() { return g_LightTable; }

// Constant buffer sizes of the built-in shaders.
constexpr uint32_t kMatricesBufferSize = 192;
constexpr uint32_t kLightsBufferSize = 528;
constexpr uint32_t kPixelMaterialBufferSize = 32;
constexpr uint32_t kVertexMaterialBufferSize = 16;

// The contents the buffers are written with (exposed for tests).
void GR_D3D_FillVertexMaterial(uint8_t (&out)[kVertexMaterialBufferSize]);
void GR_D3D_FillPixelMaterial(uint8_t (&out)[kPixelMaterialBufferSize]);
void GR_D3D_FillLights(uint8_t (&out)[kLightsBufferSize]);

// Engine codes to device values.
uint32_t GR_D3D_MapBlend(int32_t code);
uint32_t GR_D3D_MapBlendAlpha(int32_t code);
uint32_t GR_D3D_MapCompare(int32_t code);
uint32_t GR_D3D_MapStencilOp(int32_t code);

// An observer of the handed-on values (tests of the render-state manager); null: none.
struct DeviceStateReceiver {
    virtual ~DeviceStateReceiver() = default;
    virtual void RenderState(int id, uint32_t value) = 0;
    virtual void SamplerState(int stage, int state, uint32_t value) = 0;
    virtual void InitStateDesc() {}
};
extern DeviceStateReceiver* g_DeviceStateReceiver;

// The shell's calls into the render-state manager: the defaults at game end, every state handed
// on again once a step, the push of a prepared game and the pop and push at each game start.
void RenderStateManager_InitDefaults();
void RenderStateManager_ResetDeviceStates();
void RenderStateManager_PushState();
void RenderStateManager_PopState();
// The manager as the program's start has it, its stack empty: a run ends, and the next run in
// the process pushes its prepared game onto nothing of the last one's.
void RenderStateManager_ForgetRun();
