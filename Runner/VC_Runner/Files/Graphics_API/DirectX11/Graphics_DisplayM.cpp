#include "Graphics_DisplayM.h"

IHostDevice* GR_D3D_Device = nullptr;
IHostContext* GR_D3D_Context = nullptr;
IHostSwapChain* g_SwapChain = nullptr;
bool g_InterpolatePixels = false;
