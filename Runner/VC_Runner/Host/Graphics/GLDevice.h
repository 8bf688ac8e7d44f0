// The OpenGL 4.5 core back end. Rendering follows the device conventions: the origin is the
// upper left and depth runs 0 to 1 (glClipControl), texture rows are stored top first. The
// back buffer is a texture; in a window of its size it is drawn in the window's own framebuffer
// while it is the only target, and its pixels are copied into the texture only when something
// reads it as one, so a present of such a frame only swaps. A window without alpha keeps none of
// the back buffer's alpha there (reads give 1), and after a present its pixels are what the
// window kept, as with a swap chain that discards. Otherwise Present copies the texture, flipped,
// to the window.
//
// Binding points: constant buffer slot s of the vertex stage is uniform block binding s, of the
// pixel stage binding kGLPixelUniformBase + s; shader resource and sampler slot s of the pixel
// stage are texture and sampler unit s. Vertex input locations are the positions of the inputs
// in the sorted list of HostShader_VertexInputs.
#pragma once

#include "HostGraphics.h"

constexpr uint32_t kGLPixelUniformBase = 14;

// `windowed`: a context on the SDL window `window`, else a headless EGL context. The hardware
// driver type fails with E_FAIL when only Mesa's software rasteriser is there; the software
// (Warp) type asks for it. Headless, the context keeps the work it is given until something
// could see it (a read, a later present) and drops what nothing could; `keepWork` false runs
// each call at once.
HRESULT GLDevice_Create(bool windowed, HostDriverType driver, const HostFeatureLevel* levels, uint32_t levelCount,
                        HostWindowHandle window, IHostDevice** device, HostFeatureLevel* obtained,
                        IHostContext** context, bool keepWork = true);

// Of the work a headless context kept, how much it dropped as nothing could see it (0 for others).
uint64_t GLDevice_DroppedWork(IHostContext* context);

// What a GL context knows of a texture's pixels, as its draw rules act on it (false for other
// contexts): every alpha whole (cleared so, or copied from such, and not written since); every
// channel whole (uploaded white and not written since).
bool GLDevice_KnownOpaque(IHostContext* context, HostTexture2D* texture);
bool GLDevice_KnownWhite(IHostContext* context, HostTexture2D* texture);

// The renderer string of a GL device ("llvmpipe (...)"), empty for other devices.
const char* GLDevice_Renderer(IHostDevice* device);
// The SDL video driver of a GL device's window when that driver shows nothing ("offscreen",
// "dummy"); null for a window that is shown, a headless context or another device.
const char* GLDevice_UnshownWindowDriver(IHostDevice* device);
