// The device and swap chain of the game window. Provisional: the globals the device start-up
// will fill; until then there is no device and the device-dependent operations do nothing.
#pragma once

#include <cstdint>

#include "HostGraphics.h"

extern IHostDevice* GR_D3D_Device;
extern IHostContext* GR_D3D_Context;
extern IHostSwapChain* g_SwapChain;
extern bool g_InterpolatePixels;  // init flags bit 3

bool GR_D3D_Init(void* window, int32_t width, int32_t height, uint32_t flags);
void GR_D3D_Shutdown();
void GR_D3D_Reset();
void Graphics_ApplyPendingWindowSize();
void Start_Frame();
void End_Frame(bool present);
void Draw_Clear(uint32_t colour);

// What the frame timing reads of the display and writes back.
struct DisplayState {
    int32_t swapInterval = 0;
    bool vblankEnabled = true;
    bool vblankFallback = false;  // the output cannot wait for vertical blanks
    float refreshRate = 60.0f;
};
DisplayState& Display_State();
