// The device and swap chain of the game window. Provisional: the globals the device start-up
// will fill; until then there is no device and the device-dependent operations do nothing.
#pragma once

#include "HostGraphics.h"

extern IHostDevice* GR_D3D_Device;
extern IHostContext* GR_D3D_Context;
extern IHostSwapChain* g_SwapChain;
extern bool g_InterpolatePixels;  // init flags bit 3
