#include "StateManagerM.h"

DeviceStateReceiver* g_DeviceStateReceiver = nullptr;
uint32_t g_DeviceStateDirty = 0;

void GR_D3D_SetRenderState(int id, uint32_t value) {
    if (g_DeviceStateReceiver) g_DeviceStateReceiver->RenderState(id, value);
}

void GR_D3D_SetSamplerState(int stage, int state, uint32_t value) {
    if (g_DeviceStateReceiver) g_DeviceStateReceiver->SamplerState(stage, state, value);
}

void GR_D3D_InitStateDesc() {
    if (g_DeviceStateReceiver) g_DeviceStateReceiver->InitStateDesc();
}
