// GPU texture objects as the device layer binds them. Only what drawing needs so far: a texture
// made from RGBA pixels, its shader view, render targets (multisampled while antialiasing is on),
// and which texture each device stage holds (the white fallback where none).
#pragma once

#include <cstdint>
#include <functional>

#include "HostGraphics.h"

struct GRTexture {
    HostTexture2D* texture = nullptr;
    HostShaderView* view = nullptr;
    HostRenderTargetView* target = nullptr;  // render targets only
    // A target made while antialiasing is on is drawn into here, its view on it; `texture` holds
    // what was drawn, resolved, whenever it is read (GR_Texture_Resolve).
    HostTexture2D* multisample = nullptr;
    uint64_t resolvedStamp = 0;  // the multisample texture's content stamp at its last resolve
    int32_t width = 0, height = 0;
    int32_t mipLevels = 1;
    int32_t format = 6;  // surface format code; 6 is RGBA8
};

constexpr int32_t kMaxTextureDimension = 16384;

// A texture of RGBA pixels (rows top first), with its mip chain built on the CPU when asked
// (mipLimit n >= 1: at most n + 1 levels). Null without a device, when the device refuses, or
// for a side above 16384 (reported in a message box; no GPU copy is made).
GRTexture* GR_Texture_CreateRGBA(const uint8_t* pixels, int32_t width, int32_t height, bool mips = false,
                                 int32_t mipLimit = 0);
// A texture of one level whose RGBA pixels are written afterwards (GR_Texture_WriteRows), so that
// they need never be held whole beside it; null as GR_Texture_CreateRGBA.
GRTexture* GR_Texture_CreateRGBAUnwritten(int32_t width, int32_t height);
// Rows top .. top + rows - 1 of level 0 from RGBA pixels (rows top first, no gaps); rows outside
// the texture are not written.
void GR_Texture_WriteRows(GRTexture* texture, int32_t top, int32_t rows, const uint8_t* pixels);
// Calls `use` with the width x height RGBA pixels it stands for, or not at all when it has none.
using GRPixelSource = std::function<void(const std::function<void(const uint8_t* pixels)>& use)>;
// The same texture on a device that takes fills (TakesTextureFills), its pixels asked of `source`
// only when first read (never, for a texture only drawn); contents left zero when the source has
// none. Null on any other device: the caller makes it from pixels at once.
GRTexture* GR_Texture_CreateRGBALater(int32_t width, int32_t height, bool mips, int32_t mipLimit, GRPixelSource source);
// A render target (no mips, no CPU pixels) of a surface format code (6 RGBA8, 9 R16F, 10 R32F,
// 11 RGBA4, 12 R8, 13 RG8, 14 RGBA16F, 15 RGBA32F); it starts cleared to zero. Null for any
// other code, without a device or when the device refuses. With an antialiasing level in use that
// the device offers for the format it is drawn with that many samples.
GRTexture* GR_Texture_CreateTarget(int32_t width, int32_t height, int32_t format = 6);

// The antialiasing level targets are made with from now on: a sample count of the device's mask
// (GR_D3D_MultisampleMask), else 0, none. Targets made before keep theirs; a display reset makes
// the screen's and the surfaces' again.
void GR_D3D_SetAntialias(int32_t level);
int32_t GR_D3D_Antialias();
// A multisampled target's texture brought up to what was drawn into it since its last resolve;
// nothing for any other texture. The batch drawing into it is the caller's to flush first.
void GR_Texture_Resolve(GRTexture* texture);
// After the texture of a multisampled target was written (from the CPU), every sample of each
// pixel takes the texture's pixel, so that what is drawn next goes over what was written.
void GR_Texture_SpreadToSamples(GRTexture* texture);
// The device format of a surface format code (Unknown for codes that are no surface format) and
// its bytes per pixel (1 for those).
HostFormat GR_Texture_FormatToHost(int32_t format);
int32_t GR_Texture_FormatPixelSize(int32_t format);
// Mip levels of a mip-capable texture: halvings of the larger side down to 1, plus one, cut to
// mipLimit + 1 when the limit is at least 1.
int32_t GR_Texture_MipCount(int32_t width, int32_t height, int32_t mipLimit);
// The next level of an RGBA chain: sides halved (at least 1), 2x2 blocks (or pairs when one side
// is 1) averaged per channel, rounded down. `out` holds max(1, w/2) x max(1, h/2) pixels.
void GR_Texture_BuildMipLevel(const uint8_t* in, int32_t width, int32_t height, uint8_t* out);

// The render-target stack: 8 entries of 4 colour targets and a depth target.
constexpr int kRenderTargetEntries = 8;
bool GR_Surface_PushTarget();  // false on a full stack
bool GR_Surface_PopTarget();
bool GR_Surface_SetTarget(int slot, GRTexture* texture);
void GR_Surface_ApplyTargets();
int GR_Surface_TargetDepth();  // index of the current entry
GRTexture* GR_Surface_GetTarget(int slot);
void GR_Texture_Free(GRTexture* texture);

// Records the texture for its stage and binds its view on the device.
void GR_Texture_Set(int stage, GRTexture* texture);
// The texture the device holds at a stage (null: none or out of range).
GRTexture* GR_Texture_DeviceBound(int stage);
// Every stage to none, the fallback shown, at a frame's start: a texture set in one frame is not
// read in the next unless set again. Counted as a texture change per stage; the stages the
// render-state manager records are kept.
void GR_Texture_ResetStages();
// The 16x16 opaque white texture every stage without a texture shows (a stage set to none, one
// whose texture has no view, was freed or became a target), made with the device and shown by
// every stage that holds nothing then; null without a device.
void GR_Texture_CreateFallback();
// Forgets every device binding and frees the fallback (device release).
void GR_Texture_ForgetDeviceBindings();
// Texture changes on the device since the last reset (the debug overlay's per-frame counter).
int32_t GR_Texture_SwapCount();
void GR_Texture_ResetSwapCount();
