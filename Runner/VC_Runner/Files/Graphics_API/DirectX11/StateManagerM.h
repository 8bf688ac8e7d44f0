// Device side of the GPU state: receives the values the render-state manager hands on.
// Provisional: until the device state objects exist, the values go to an optional receiver.
#pragma once

#include <cstdint>

void GR_D3D_SetRenderState(int id, uint32_t value);
void GR_D3D_SetSamplerState(int stage, int state, uint32_t value);
void GR_D3D_InitStateDesc();

// Out-of-date device objects; bit 0 is the matrices constant buffer.
constexpr uint32_t DSO_DIRTY_MATRICES = 0x0001;
extern uint32_t g_DeviceStateDirty;
inline void GR_D3D_MarkDirty(uint32_t bits) { g_DeviceStateDirty |= bits; }

// Where handed-on values go until the device state objects are built (null: nowhere).
struct DeviceStateReceiver {
    virtual ~DeviceStateReceiver() = default;
    virtual void RenderState(int id, uint32_t value) = 0;
    virtual void SamplerState(int stage, int state, uint32_t value) = 0;
    virtual void InitStateDesc() {}
};
extern DeviceStateReceiver* g_DeviceStateReceiver;

void RenderStateManager_InitDefaults();
void RenderStateManager_ResetDeviceStates();
void RenderStateManager_PushState();
void RenderStateManager_PopState();
