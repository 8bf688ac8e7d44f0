/*
 * Turns a requested graphics backend into a concrete one and creates the matching device and
 * context through the OpenGL or recording implementation. Device creation resolves the backend
 * first, then forwards its arguments and returns that implementation's HRESULT unchanged.
 * Alongside this sit format size queries, a text describing a device, and one last-error string
 * shared by the whole process.
 */
#include "HostGraphics.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "GLDevice.h"
#include "RecordingDevice.h"

// For the BC formats the size is that of a 4x4 texel block, not of a texel: a 16x16 BC1 image has
// 4 * 4 blocks of 8 bytes, 128 in all. Unknown gives 0, so check before dividing by the result.
uint32_t HostFormat_Size(HostFormat format) {
    switch (format) {
        case HostFormat::R8_UNorm: return 1;
        case HostFormat::R8G8_UNorm:
        case HostFormat::R16_Float:
        case HostFormat::B4G4R4A4_UNorm: return 2;
        case HostFormat::R8G8B8A8_UNorm:
        case HostFormat::R8G8B8A8_UInt:
        case HostFormat::B8G8R8A8_UNorm:
        case HostFormat::R32_Float:
        case HostFormat::D24_UNorm_S8_UInt: return 4;
        case HostFormat::R16G16B16A16_Float:
        case HostFormat::R32G32_Float:
        case HostFormat::BC1_UNorm: return 8;
        case HostFormat::R32G32B32_Float: return 12;
        case HostFormat::R32G32B32A32_Float:
        case HostFormat::BC2_UNorm:
        case HostFormat::BC3_UNorm: return 16;
        case HostFormat::Unknown: break;
    }
    return 0;
}

bool HostFormat_IsCompressed(HostFormat format) {
    return format == HostFormat::BC1_UNorm || format == HostFormat::BC2_UNorm || format == HostFormat::BC3_UNorm;
}

namespace {
std::string s_lastError;
}  // namespace

// The reference stays bound to the shared string, so its text changes with the next set; copy it
// to keep a message.
const std::string& HostGraphics_LastError() { return s_lastError; }
void HostGraphics_SetLastError(std::string reason) { s_lastError = std::move(reason); }

std::string HostGraphics_DeviceDescription(IHostDevice* device) {
    const std::string renderer = GLDevice_Renderer(device);
    // An empty renderer name is what marks a device as not being an OpenGL one here.
    if (renderer.empty()) return "the recording device";
    std::string description = "OpenGL 4.5 core, renderer " + renderer;
    // A window of a video driver asked for by name that shows none: the frames go nowhere to be seen.
    if (const char* driver = GLDevice_UnshownWindowDriver(device))
        description += std::string("; drawing off-screen: SDL's video driver \"") + driver + "\" shows no window";
    return description;
}

// An explicit request wins, then TOLVANE_GRAPHICS, then TOLVANE_HOST, then display detection.
// Unrecognised values fall through to the next step rather than failing. The result is never Auto.
HostBackend HostGraphics_ResolveBackend(HostBackend requested) {
    if (requested != HostBackend::Auto) return requested;
    if (const char* choice = std::getenv("TOLVANE_GRAPHICS")) {
        if (std::strcmp(choice, "headless") == 0) return HostBackend::OpenGLHeadless;
        if (std::strcmp(choice, "window") == 0) return HostBackend::OpenGLWindow;
        if (std::strcmp(choice, "recording") == 0) return HostBackend::Recording;
    }
    if (const char* host = std::getenv("TOLVANE_HOST")) {
        if (std::strcmp(host, "headless") == 0) return HostBackend::OpenGLHeadless;
        if (std::strcmp(host, "sdl") == 0) return HostBackend::OpenGLWindow;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    const bool display = (x11 && *x11) || (wayland && *wayland);
    return display ? HostBackend::OpenGLWindow : HostBackend::OpenGLHeadless;
}

HRESULT HostGraphics_CreateDevice(HostBackend backend, HostDriverType driver, uint32_t flags,
                                  const HostFeatureLevel* levels, uint32_t levelCount, HostWindowHandle window,
                                  IHostDevice** device, HostFeatureLevel* obtained, IHostContext** context) {
    // Only these two outputs are checked; obtained is passed on as it came.
    if (!device || !context) return E_INVALIDARG;
    *device = nullptr;
    *context = nullptr;
    switch (HostGraphics_ResolveBackend(backend)) {
        case HostBackend::Recording:
            return RecordingDevice_Create(driver, flags, levels, levelCount, device, obtained, context);
        case HostBackend::OpenGLWindow:
            return GLDevice_Create(true, driver, levels, levelCount, window, device, obtained, context);
        // Auto has been resolved by now, so OpenGLHeadless lands here, differing from the window
        // case only in the first argument. Neither OpenGL path receives flags.
        default:
            return GLDevice_Create(false, driver, levels, levelCount, window, device, obtained, context);
    }
}
