// GPU texture objects as the device layer binds them. Only what drawing needs so far: a texture
// made from RGBA pixels, its shader view, and which texture each device stage holds.
#pragma once

#include <cstdint>

#include "HostGraphics.h"

struct GRTexture {
    HostTexture2D* texture = nullptr;
    HostShaderView* view = nullptr;
    int32_t width = 0, height = 0;
};

// A texture of RGBA pixels (rows top first); null without a device or when the device refuses.
GRTexture* GR_Texture_CreateRGBA(const uint8_t* pixels, int32_t width, int32_t height);
void GR_Texture_Free(GRTexture* texture);

// Records the texture for its stage and binds its view on the device.
void GR_Texture_Set(int stage, GRTexture* texture);
// The texture the device holds at a stage (null: none or out of range).
GRTexture* GR_Texture_DeviceBound(int stage);
// Forgets every device binding (device release).
void GR_Texture_ForgetDeviceBindings();
