#include "Graphics_DisplayM.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Clock.h"
#include "Console.h"
#include "FrameDigestM.h"
#include "Graphics_View.h"
#include "Matrix.h"
#include "RecordingDevice.h"
#include "RenderStateManager.h"
#include "ShaderM.h"
#include "StateManagerM.h"
#include "TexturesM.h"
#include "VertexBuilderM.h"
#include "WindowModeM.h"

IHostDevice* GR_D3D_Device = nullptr;
IHostContext* GR_D3D_Context = nullptr;
IHostSwapChain* g_SwapChain = nullptr;
bool g_InterpolatePixels = false;
HostBackend g_GraphicsBackend = HostBackend::Auto;

namespace {

int64_t s_lastPresentMicros = 0;

struct DeviceGlobals {
    HostFeatureLevel level = HostFeatureLevel::Level_11_0;
    HostTexture2D* backBuffer = nullptr;
    HostRenderTargetView* backBufferView = nullptr;
    GRTexture* screenTarget = nullptr;  // what frames are drawn into; copied to the back buffer at present
    // This frame is drawn straight into the window's back buffer, the screen target left as it was;
    // and whether the next may be (the last frame wrote something other than the one before it).
    bool direct = false, nextDirect = false;
    bool copyPending = false;           // the last present left the copy out (nothing saw the frame)
    uint64_t shownStamp = 0;            // the screen target's pixels the window shows, 0: unknown
    void* window = nullptr;
    uint32_t flags = 0;
    int32_t width = 0, height = 0;
    bool lost = false;
    bool ready = false;
    bool unseenBackBuffer = false;  // the headless OpenGL device: no window shows the back buffer
    bool rasterises = false;        // an OpenGL device: a copy costs less than a pass over the pixels
    bool backBufferRead = false;    // something read it: frames are presented whole
    bool vsync = false;
    uint32_t multisampleMask = 0;
    bool sceneOpen = false;
    // The viewport and scissor the context has, both this rectangle; a width of -1 while unknown.
    int32_t applied[4] = {0, 0, -1, -1};
} s_device;

void ShowMessage(const char* text) { GR_WindowModeHost().messageBox(text); }

const char* BaseName(const char* file) {
    const char* base = file;
    for (const char* p = file; *p; ++p)
        if (*p == '/' || *p == '\\') base = p;
    return base;
}

void ReleaseBackBuffer() {
    if (s_device.screenTarget) VertexBuilder::Flush();
    GR_Texture_Free(s_device.screenTarget);
    s_device.screenTarget = nullptr;
    s_device.copyPending = false;
    s_device.shownStamp = 0;
    s_device.direct = s_device.nextDirect = false;
    GR_FrameDigest_Forget();
    GR_Release(s_device.backBufferView);
    GR_Release(s_device.backBuffer);
}

void ReleaseDeviceObjects() {
    if (GR_D3D_Device) GR_WindowModeHost().deviceReleased();
    VertexBuilder::ReleaseAll();
    Shader_ReleaseAllPrograms();
    GR_D3D_ReleaseStateObjects();
    GR_Texture_ForgetDeviceBindings();
}

void RecreateDefaults() {
    GR_Texture_CreateFallback();
    VertexBuilder::CreateDefaultShaders();
    Shader_RecreateAllPrograms();
    g_DeviceStateDirty = ~0u;
    s_device.ready = true;
}

const char* FrameDumpPath() {
    const char* path = std::getenv("TOLVANE_FRAME_DUMP");
    return path && *path ? path : nullptr;
}

// The dump's file that refused a frame: said once, and no frame is dumped there again until the
// device shuts down, so a full disk does not fill the console a line a frame.
std::string s_dumpRefused;

uint64_t s_presentedHash = 0;
int64_t s_presentedHashes = 0;

bool ReadBackBuffer(uint8_t* rgba, int32_t width, int32_t height);

void HashFrame() {
    if (!GR_D3D_FrameLogOn() || s_device.width <= 0 || s_device.height <= 0) return;
    // The recording device has no pixels to hash; what the frame asked it to draw stands in.
    if (RecordingDevice_FrameDigest(GR_D3D_Device, &s_presentedHash)) {
        ++s_presentedHashes;
        return;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(s_device.width) * static_cast<size_t>(s_device.height) * 4);
    if (!ReadBackBuffer(pixels.data(), s_device.width, s_device.height)) return;
    // Colour only: the alpha is what translucent draws left, not what is shown.
    uint64_t hash = 14695981039346656037ull;
    for (size_t at = 0; at < pixels.size(); ++at) {
        if (at % 4 == 3) continue;
        hash = (hash ^ pixels[at]) * 1099511628211ull;
    }
    s_presentedHash = hash;
    ++s_presentedHashes;
}

// The device's stamp of the screen target's pixels; 0 where it keeps none.
uint64_t ScreenTargetStamp() {
    GRTexture* screen = s_device.screenTarget;
    HostTexture2D* drawn = screen ? (screen->multisample ? screen->multisample : screen->texture) : nullptr;
    return drawn && GR_D3D_Context ? GR_D3D_Context->ContentStamp(drawn) : 0;
}

// A frame whose screen target holds the pixels the window shows already, in a window that still
// shows them: neither copied nor presented again (a read-back of the back buffer still copies it).
bool ShownAlready() {
    if (s_device.shownStamp == 0 || !g_SwapChain->ShowsLastPresent()) return false;
    return ScreenTargetStamp() == s_device.shownStamp;
}

// The display's next blank, which a present with a swap interval would have waited for.
void WaitForTheBlank() {
    IHostOutput* output = nullptr;
    if (FAILED(g_SwapChain->GetContainingOutput(&output)) || !output) return;
    output->WaitForVBlank();
    output->Release();
}

void DumpFrame() {
    HashFrame();
    const char* path = FrameDumpPath();
    if (!path || s_device.width <= 0 || s_device.height <= 0 || s_dumpRefused == path) return;
    std::vector<uint8_t> pixels(static_cast<size_t>(s_device.width) * static_cast<size_t>(s_device.height) * 4);
    if (!ReadBackBuffer(pixels.data(), s_device.width, s_device.height)) return;
    // The frame as the window shows it: opaque. The back buffer's alpha is only what translucent
    // draws left, and a viewer would show the picture over its own background through it.
    for (size_t at = 3; at < pixels.size(); at += 4) pixels[at] = 255;
    if (GR_WritePNG(path, pixels.data(), s_device.width, s_device.height)) return;
    s_dumpRefused = path;
    g_ErrorConsole->Output("No more frames are dumped to '%s' in this run\n", path);
}

}  // namespace

HostFeatureLevel GR_D3D_FeatureLevel() { return s_device.level; }
HostRenderTargetView* GR_D3D_BackBufferView() { return s_device.backBufferView; }
GRTexture* GR_D3D_ScreenTarget() { return s_device.direct ? nullptr : s_device.screenTarget; }
HostRenderTargetView* GR_D3D_ScreenTargetView() {
    const GRTexture* screen = GR_D3D_ScreenTarget();
    return screen && screen->target ? screen->target : s_device.backBufferView;
}
void GR_D3D_AppliedViewport(int32_t out[4]) { std::memcpy(out, s_device.applied, sizeof s_device.applied); }
HostTexture2D* GR_D3D_BackBuffer() { return s_device.backBuffer; }
void GR_D3D_ShowMessage(const char* text) { ShowMessage(text); }
int32_t GR_D3D_BackBufferWidth() { return s_device.width; }
int32_t GR_D3D_BackBufferHeight() { return s_device.height; }
bool GR_D3D_DeviceLost() { return s_device.lost; }
bool GR_D3D_DeviceReady() { return s_device.ready; }
bool GR_D3D_DeviceRasterises() { return s_device.rasterises; }
bool GR_D3D_FrameLogOn() {
    static const bool on = [] {
        const char* path = std::getenv("TOLVANE_FRAME_LOG");
        return path && *path;
    }();
    return on;
}
uint64_t GR_D3D_LastPresentedHash() { return s_presentedHash; }
int64_t GR_D3D_PresentedHashCount() { return s_presentedHashes; }
bool GR_D3D_PresentedFrameSeen() { return !s_device.unseenBackBuffer || s_device.backBufferRead || FrameDumpPath() || GR_D3D_FrameLogOn(); }
void GR_D3D_NoteBackBufferRead() { s_device.backBufferRead = true; }

void GR_D3D_CheckResult(HRESULT result, const char* call, const char* file, int line) {
    if (!FAILED(result) || s_device.lost) return;
    char text[512];
    int used = std::snprintf(text, sizeof text, "Win32 function failed: HRESULT: 0x%x\n\nCall: %s at line %d in file %s",
                             static_cast<uint32_t>(result), call ? call : "", line, BaseName(file ? file : ""));
    used = std::clamp(used, 0, static_cast<int>(sizeof text) - 1);
    if (result == DXGI_ERROR_DEVICE_REMOVED) {
        s_device.lost = true;
        const HRESULT reason = GR_D3D_Device ? GR_D3D_Device->GetDeviceRemovedReason() : result;
        std::snprintf(text + used, sizeof text - static_cast<size_t>(used), "\nDevice lost - reason: 0x%x\n",
                      static_cast<uint32_t>(reason));
        if (reason == DXGI_ERROR_DEVICE_REMOVED) {
            g_DebugConsole->Output("%s", text);
            return;
        }
    }
    ShowMessage(text);
}

namespace {

const char* BackendName(HostBackend backend) {
    switch (backend) {
    case HostBackend::OpenGLWindow: return "OpenGL in the window";
    case HostBackend::OpenGLHeadless: return "headless OpenGL";
    case HostBackend::Recording: return "recording";
    case HostBackend::Auto: break;
    }
    return "automatic";
}

// Hardware first, then the software rasteriser; false with the host's reason when neither starts.
bool CreateDeviceOn(HostBackend backend) {
    static constexpr HostFeatureLevel kLevels[] = {
        HostFeatureLevel::Level_11_1, HostFeatureLevel::Level_11_0, HostFeatureLevel::Level_10_1,
        HostFeatureLevel::Level_10_0, HostFeatureLevel::Level_9_3,  HostFeatureLevel::Level_9_2,
        HostFeatureLevel::Level_9_1};
    static constexpr HostDriverType kDrivers[] = {HostDriverType::Hardware, HostDriverType::Warp};
    for (HostDriverType driver : kDrivers) {
        HRESULT hr = HostGraphics_CreateDevice(backend, driver, HOST_CREATE_DEVICE_BGRA_SUPPORT, kLevels, 7,
                                               s_device.window, &GR_D3D_Device, &s_device.level, &GR_D3D_Context);
        if (hr == E_INVALIDARG)
            hr = HostGraphics_CreateDevice(backend, driver, HOST_CREATE_DEVICE_BGRA_SUPPORT, kLevels + 1, 6,
                                           s_device.window, &GR_D3D_Device, &s_device.level, &GR_D3D_Context);
        if (SUCCEEDED(hr)) {
            g_DebugConsole->Output("DirectX11: Using %s device: %s started (%s)\n",
                                   driver == HostDriverType::Hardware ? "hardware" : "warp", BackendName(backend),
                                   HostGraphics_DeviceDescription(GR_D3D_Device).c_str());
            return true;
        }
    }
    GR_D3D_Device = nullptr;
    GR_D3D_Context = nullptr;
    return false;
}

}  // namespace

bool GR_D3D_CreateDevice() {
    s_device.lost = false;
    HostBackend backend = HostGraphics_ResolveBackend(g_GraphicsBackend);
    // A run without a window (the headless host) draws off-screen, and says so.
    if (backend == HostBackend::OpenGLWindow && !s_device.window) {
        g_DebugConsole->Output("Graphics: there is no window to draw into; drawing off-screen\n");
        backend = HostBackend::OpenGLHeadless;
    }
    s_device.unseenBackBuffer = backend == HostBackend::OpenGLHeadless;
    s_device.rasterises = backend != HostBackend::Recording;
    if (CreateDeviceOn(backend)) return true;
    // Never a run that goes on without a device: every draw would be wasted work.
    ShowMessage(("Graphics: the " + std::string(BackendName(backend)) +
                 " device could not start: " + HostGraphics_LastError() + "\n")
                    .c_str());
    return false;
}

void GR_D3D_SetupSwapChain(void* window, int32_t width, int32_t height, uint32_t flags) {
    s_device.window = window;
    s_device.flags = flags;
    s_device.width = width;
    s_device.height = height;
    if (!GR_D3D_Device || !GR_D3D_Context) return;
    GR_D3D_Context->OMSetRenderTargets(0, nullptr, nullptr);
    ReleaseBackBuffer();
    if (!g_SwapChain) {
        GR_D3D_Context->Flush();
        IHostAdapter* adapter = nullptr;
        GR_D3D_CheckResult(GR_D3D_Device->GetAdapter(&adapter), "pDXGIDevice->GetAdapter", __FILE__, __LINE__);
        if (!adapter) return;
        HostSwapChainDesc desc{};
        desc.width = static_cast<uint32_t>(std::max(width, 1));
        desc.height = static_cast<uint32_t>(std::max(height, 1));
        desc.refreshNumerator = 0;
        desc.refreshDenominator = 1;
        desc.format = HostFormat::B8G8R8A8_UNorm;
        desc.sampleCount = 1;
        desc.bufferCount = 1;
        desc.window = window;
        desc.windowed = true;
        desc.discard = true;
        desc.allowModeSwitch = true;
        GR_D3D_CheckResult(adapter->CreateSwapChain(GR_D3D_Device, desc, &g_SwapChain), "pDXGIFactory->CreateSwapChain",
                           __FILE__, __LINE__);
        if (g_SwapChain) adapter->MakeWindowAssociation(window, HOST_MWA_NO_ALT_ENTER);
        adapter->Release();
    } else {
        g_DebugConsole->Output("Resizing swap chain...\n");
        const HRESULT hr = g_SwapChain->ResizeBuffers(2, static_cast<uint32_t>(std::max(width, 1)),
                                                      static_cast<uint32_t>(std::max(height, 1)),
                                                      HostFormat::B8G8R8A8_UNorm, 0);
        if (hr == DXGI_ERROR_DEVICE_REMOVED) {
            GR_D3D_RecreateDevice();
            return;
        }
        GR_D3D_CheckResult(hr, "g_SwapChain->ResizeBuffers", __FILE__, __LINE__);
    }
    if (!g_SwapChain) return;
    GR_D3D_CheckResult(g_SwapChain->GetBuffer(0, &s_device.backBuffer), "g_SwapChain->GetBuffer", __FILE__, __LINE__);
    if (!s_device.backBuffer) return;
    GR_D3D_CheckResult(
        GR_D3D_Device->CreateRenderTargetView(s_device.backBuffer, HostFormat::Unknown, &s_device.backBufferView),
        "GR_D3D_Device->CreateRenderTargetView", __FILE__, __LINE__);
    s_device.width = static_cast<int32_t>(s_device.backBuffer->desc.width);
    s_device.height = static_cast<int32_t>(s_device.backBuffer->desc.height);
    const HostViewport viewport{0, 0, static_cast<float>(s_device.width), static_cast<float>(s_device.height), 0, 1};
    GR_D3D_Context->RSSetViewports(1, &viewport);
    // What the device now uses is what the view code compares against (whole-target clears).
    Graphics_StoreViewport(0, 0, s_device.width, s_device.height);
    s_device.applied[2] = -1;  // the scissor was left as it was
    s_device.screenTarget = GR_Texture_CreateTarget(std::max(s_device.width, 1), std::max(s_device.height, 1));
    const float black[4] = {0, 0, 0, 1};
    if (s_device.backBufferView) GR_D3D_Context->ClearRenderTargetView(s_device.backBufferView, black);
    if (s_device.screenTarget) GR_D3D_Context->ClearRenderTargetView(s_device.screenTarget->target, black);
    GR_Surface_ApplyTargets();
}

bool GR_D3D_InitDevice(void* window, int32_t width, int32_t height, uint32_t flags) {
    s_device.window = window;
    GR_D3D_DecideStartupFullscreen(width, height, flags);
    s_device.vsync = (flags & 2) != 0;
    GR_D3D_SetAntialias(0);
    if (!GR_D3D_CreateDevice()) return false;
    GR_D3D_SetupSwapChain(window, width, height, flags);
    // Without a back buffer no frame can be drawn or shown: start-up ends here, with the reason
    // (the failed call was reported just above).
    if (!s_device.backBufferView) {
        ShowMessage(("Graphics: the device could not start: it made no swap chain for a window of " +
                     std::to_string(width) + " x " + std::to_string(height) + "\n")
                        .c_str());
        return false;
    }
    RecreateDefaults();
    g_InterpolatePixels = (flags & 8) != 0;
    s_device.multisampleMask = 0;
    for (uint32_t count = 2; count <= 16; count *= 2) {
        uint32_t levels = 0;
        GR_D3D_CheckResult(GR_D3D_Device->CheckMultisampleQualityLevels(HostFormat::R8G8B8A8_UNorm, count, &levels),
                           "GR_D3D_Device->CheckMultisampleQualityLevels", __FILE__, __LINE__);
        if (levels > 0) s_device.multisampleMask |= count;
    }
    for (uint32_t count = 2; count <= 16; count *= 2) {
        uint32_t levels = 0;
        GR_D3D_CheckResult(GR_D3D_Device->CheckMultisampleQualityLevels(HostFormat::D24_UNorm_S8_UInt, count, &levels),
                           "GR_D3D_Device->CheckMultisampleQualityLevels", __FILE__, __LINE__);
        if (levels == 0) s_device.multisampleMask &= ~count;
    }
    return true;
}

bool GR_D3D_Init(void* window, int32_t width, int32_t height, uint32_t flags) {
    Graphics_StoreDisplaySize(width, height);
    if (!GR_D3D_InitDevice(window, width, height, flags)) return false;
    Matrix identity;
    Matrix_Identity(identity);
    Graphics_SetMatrix(MATRIX_WORLD, identity);
    g_RenderStateManager.InitDefaults();
    Graphics_ResetRenderStates();
    GR_D3D_Clear(0, 1.0f, 0, 7);
    VertexBuilder::Flush();
    Graphics_SetViewport(0, 0, s_device.width, s_device.height);
    Graphics_SetViewArea(0, 0, static_cast<float>(s_device.width), static_cast<float>(s_device.height), 0);
    return true;
}

void GR_D3D_RecreateDevice() {
    GR_Release(g_SwapChain);
    if (GR_D3D_Context) {
        GR_D3D_Context->OMSetRenderTargets(0, nullptr, nullptr);
        GR_D3D_Context->Flush();
    }
    ReleaseBackBuffer();
    ReleaseDeviceObjects();
    GR_Release(GR_D3D_Context);
    GR_Release(GR_D3D_Device);
    s_device.ready = false;
    if (!GR_D3D_CreateDevice()) return;
    GR_D3D_SetupSwapChain(s_device.window, s_device.width, s_device.height, s_device.flags);
    RecreateDefaults();
}

void GR_D3D_Shutdown() {
    ReleaseDeviceObjects();
    ReleaseBackBuffer();
    GR_Release(g_SwapChain);
    if (GR_D3D_Context) {
        GR_D3D_Context->OMSetRenderTargets(0, nullptr, nullptr);
        GR_D3D_Context->Flush();
    }
    GR_Release(GR_D3D_Context);
    GR_Release(GR_D3D_Device);
    Graphics_FreeCaches();
    s_device.ready = false;
    s_device.sceneOpen = false;
    s_device.backBufferRead = false;  // the next device's frames are read only when asked for again
    s_dumpRefused.clear();
    GR_WindowMode() = WindowModeState{};  // the next run's window takes its own game's sizes
    RenderStateManager_ForgetRun();
}

// ---- The window's host -------------------------------------------------------------------------------

namespace {
WindowModeHost s_windowHost;
}  // namespace

WindowModeHost& GR_WindowModeHost() { return s_windowHost; }
uint32_t GR_D3D_MultisampleMask() { return s_device.multisampleMask; }
TOLVANE_NEEDS_CHECK(WindowModeHost, GR_WindowModeHost, "Window mode host", WINDOW_MODE_HOST)

void GR_D3D_ResizeSwapChain(int32_t width, int32_t height) {
    GR_D3D_SetupSwapChain(s_device.window, width, height, s_device.flags);
}

int64_t GR_D3D_LastPresentMicros() { return s_lastPresentMicros; }

namespace {

// Whether frames may be drawn straight into the window's back buffer: a window that shows what is
// drawn into its own framebuffer, on a device that rasterises, while nothing reads a frame after
// its present (a read of the screen, a frame dump) and the screen target has one sample, as the
// back buffer has.
bool DirectFramesAllowed() {
    const GRTexture* screen = s_device.screenTarget;
    return g_SwapChain && s_device.rasterises && !s_device.unseenBackBuffer && !s_device.backBufferRead &&
           !FrameDumpPath() && screen && screen->texture && !screen->multisample && s_device.backBuffer &&
           g_SwapChain->DrawsIntoShownWindow();
}

// Frames go on from the screen target again, which takes the back buffer's pixels first.
void LeaveDirectFrames() {
    s_device.direct = false;
    GRTexture* screen = s_device.screenTarget;
    if (screen && screen->texture && s_device.backBuffer && GR_D3D_Context)
        GR_D3D_Context->CopySubresourceRegion(screen->texture, 0, 0, 0, 0, s_device.backBuffer, 0, nullptr);
}

}  // namespace

bool Start_Frame() {
    if (!GR_D3D_Device) return false;
    if (!s_device.sceneOpen) {
        // A frame that changes is drawn straight into the window; one like the last goes to the
        // screen target, where the device finds it made already and the present is left out.
        const bool allowed = DirectFramesAllowed(), direct = allowed && s_device.nextDirect;
        if (s_device.direct && !direct) LeaveDirectFrames();
        s_device.direct = direct;
        GR_FrameDigest_Begin(allowed);
        GR_Texture_ResetStages();
        HostRenderTargetView* screen = GR_D3D_ScreenTargetView();
        GR_D3D_Context->OMSetRenderTargets(1, &screen, nullptr);
        s_device.sceneOpen = true;
        s_device.copyPending = false;
        VertexBuilder::ResetBatchCount();
    }
    return true;
}

bool End_Frame(bool present) {
    if (!GR_D3D_Device) return false;
    bool sameAsLast = false;
    if (s_device.sceneOpen) {
        VertexBuilder::Flush();
        VertexBuilder::NewFrame();
        s_device.sceneOpen = false;
        sameAsLast = GR_FrameDigest_End();
        s_device.nextDirect = !sameAsLast;
    }
    const DisplayState& display = Display_State();
    // Pacing by vertical blanks only while the output has not been found unfit for it; the
    // frame loop sleeps otherwise.
    const bool countBlanks = g_VsyncTiming.method == 1 && !display.vblankFallback;
    // A display reset due at the next frame: this one is not shown (nor waited for).
    g_VsyncTiming.resetPending = s_windowHost.displayResetPending();
    if (!present) {
        if (countBlanks) GR_D3D_WaitForVsyncTiming();
        return true;
    }
    if (!g_SwapChain) return true;
    uint32_t interval = s_device.vsync ? 1u : 0u;
    if (countBlanks) interval = GR_D3D_WaitForVsyncTiming() && g_VsyncTiming.vblanksPerFrame == 0 ? 0u : 1u;
    if (g_VsyncTiming.resetPending) return true;
    // Drawn into the window as the last frame was: the screen target takes it, and a window that
    // still shows the last present is left as it is.
    const bool drawnDirect = s_device.direct;
    if (drawnDirect && sameAsLast) {
        LeaveDirectFrames();
        if (g_SwapChain->ShowsLastPresent()) {
            s_device.shownStamp = ScreenTargetStamp();
            DumpFrame();
            const int64_t waitStart = Clock_MonotonicMicroseconds();
            if (interval > 0) WaitForTheBlank();
            s_lastPresentMicros = Clock_MonotonicMicroseconds() - waitStart;
            return true;
        }
    }
    // Only a frame something sees is copied; a read-back of the back buffer copies it then.
    if (!drawnDirect && GR_D3D_PresentedFrameSeen() && ShownAlready()) {
        s_device.copyPending = true;
        DumpFrame();
        const int64_t waitStart = Clock_MonotonicMicroseconds();
        if (interval > 0) WaitForTheBlank();
        s_lastPresentMicros = Clock_MonotonicMicroseconds() - waitStart;
        return true;
    }
    if (drawnDirect) {
        // The frame is in the back buffer already.
    } else if (GR_D3D_PresentedFrameSeen()) {
        GR_BlitScreenTarget();
    } else {
        s_device.copyPending = true;
    }
    DumpFrame();
    const uint64_t copied = s_device.copyPending || s_device.direct ? 0 : ScreenTargetStamp();
    const int64_t presentStart = Clock_MonotonicMicroseconds();
    const HRESULT hr = g_SwapChain->Present(interval, 0);
    s_lastPresentMicros = Clock_MonotonicMicroseconds() - presentStart;
    s_device.shownStamp = hr == S_OK ? copied : 0;
    if (hr == DXGI_ERROR_DEVICE_REMOVED || hr == DXGI_ERROR_DEVICE_RESET) {
        GR_D3D_RecreateDevice();
    } else if (hr == DXGI_STATUS_OCCLUDED) {
        // Something covers the window: while it is the player's window, set the swap chain up
        // again (which retries full screen) and give the cover a second to go.
        if (s_windowHost.windowFocused()) {
            GR_D3D_SetupSwapChain(s_device.window, s_device.width, s_device.height, s_device.flags);
            GR_Clock().sleep(1000000);
        }
    } else {
        GR_D3D_CheckResult(hr, "g_SwapChain->Present", __FILE__, __LINE__);
    }
    return true;
}

void Draw_Clear(uint32_t colour) { GR_D3D_Clear(colour, 1.0f, 0, 7); }

void GR_D3D_Clear(uint32_t colour, float depth, int32_t, uint32_t flags) {
    if (!GR_D3D_Device || !GR_D3D_Context || flags == 0 || !s_device.backBufferView) return;
    int32_t v[4];
    Graphics_GetViewport(&v[0], &v[1], &v[2], &v[3]);
    // The current target: a surface set as target 0, else the back buffer.
    const GRTexture* surface = GR_Surface_GetTarget(0);
    if (surface && !surface->target) surface = nullptr;
    const int32_t targetW = surface ? surface->width : s_device.width;
    const int32_t targetH = surface ? surface->height : s_device.height;
    const bool whole = v[0] == 0 && v[1] == 0 && v[2] == targetW && v[3] == targetH;
    if (whole) {
        VertexBuilder::Flush();
        if (flags & 1) {
            float rgba[4];
            for (int c = 0; c < 4; ++c) rgba[c] = static_cast<float>((colour >> (8 * c)) & 0xFF) / 255.0f;
            if (!surface) GR_FrameDigest_NoteClear(rgba);
            GR_D3D_Context->ClearRenderTargetView(surface ? surface->target : GR_D3D_ScreenTargetView(), rgba);
        }
        return;
    }
    // Only the viewport changes: a quad over it with everything but the requested writes off.
    Matrix saved[3], identity;
    for (int i = 0; i < 3; ++i) Graphics_GetMatrix(MATRIX_VIEW + i, saved[i]);
    Matrix_Identity(identity);
    Graphics_SetMatrix(MATRIX_WORLD, identity);
    Graphics_SetMatrix(MATRIX_VIEW, identity);
    Graphics_SetMatrix(MATRIX_PROJECTION, identity);
    VertexBuilder::Flush();
    GR_D3D_SaveStateDesc();
    GR_D3D_SetRenderState(RS_CullMode, 0);
    GR_D3D_SetRenderState(RS_AlphaTestEnable, 0);
    GR_D3D_SetRenderState(RS_BlendEnable, 0);
    GR_D3D_SetRenderState(RS_ColorWriteEnable, (flags & 1) ? 15 : 0);
    if (flags & 2) {
        GR_D3D_SetRenderState(RS_ZTestEnable, 1);
        GR_D3D_SetRenderState(RS_ZFunc, CMP_ALWAYS);
        GR_D3D_SetRenderState(RS_ZWriteEnable, 1);
    } else {
        GR_D3D_SetRenderState(RS_ZTestEnable, 0);
    }
    struct ColourVertex {
        float x, y, z;
        uint32_t colour;
    };
    if (auto* quad = static_cast<ColourVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLESTRIP, nullptr, VF_COLOUR, 4))) {
        quad[0] = {-1, -1, depth, colour};
        quad[1] = {-1, 1, depth, colour};
        quad[2] = {1, -1, depth, colour};
        quad[3] = {1, 1, depth, colour};
    }
    VertexBuilder::Flush();
    Graphics_SetMatrix(MATRIX_WORLD, saved[2]);
    Graphics_SetMatrix(MATRIX_VIEW, saved[0]);
    Graphics_SetMatrix(MATRIX_PROJECTION, saved[1]);
    GR_D3D_RestoreStateDesc();
}

void GR_SetViewportAndScissor(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!GR_D3D_Context) return;
    const HostViewport viewport{static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                                static_cast<float>(height), 0, 1};
    GR_D3D_Context->RSSetViewports(1, &viewport);
    const HostBounds scissor{x, y, x + width, y + height};
    GR_D3D_Context->RSSetScissorRects(1, &scissor);
    const int32_t applied[4] = {x, y, width, height};
    std::memcpy(s_device.applied, applied, sizeof applied);
}

bool GR_D3D_ReadPresented(uint8_t* rgba, int32_t width, int32_t height) {
    if (!GR_D3D_Device || !GR_D3D_Context || !s_device.backBuffer || width != s_device.width ||
        height != s_device.height)
        return false;
    GR_D3D_NoteBackBufferRead();
    return ReadBackBuffer(rgba, width, height);
}

namespace {

// The back buffer's pixels as GR_D3D_ReadPresented gives them, for the present's own reads (the
// frame log's hash, the frame dump), which come before the present and so need no screen target.
bool ReadBackBuffer(uint8_t* rgba, int32_t width, int32_t height) {
    if (!GR_D3D_Device || !GR_D3D_Context || !s_device.backBuffer || width != s_device.width ||
        height != s_device.height)
        return false;
    VertexBuilder::Flush();
    if (s_device.copyPending) {
        s_device.copyPending = false;
        GR_BlitScreenTarget();
    }
    HostTexture2DDesc desc = s_device.backBuffer->desc;
    desc.usage = HostUsage::Staging;
    desc.bindFlags = 0;
    desc.cpuAccess = HOST_CPU_ACCESS_READ;
    desc.mipLevels = 1;
    HostTexture2D* staging = nullptr;
    if (FAILED(GR_D3D_Device->CreateTexture2D(desc, nullptr, 0, &staging)) || !staging) return false;
    GR_D3D_Context->CopySubresourceRegion(staging, 0, 0, 0, 0, s_device.backBuffer, 0, nullptr);
    HostMapped mapped{};
    bool ok = SUCCEEDED(GR_D3D_Context->Map(staging, 0, HostMap::Read, 0, &mapped)) && mapped.data;
    if (ok) {
        const bool bgra = desc.format == HostFormat::B8G8R8A8_UNorm;
        for (int32_t row = 0; row < height; ++row) {
            const uint8_t* in = static_cast<const uint8_t*>(mapped.data) + static_cast<size_t>(row) * mapped.rowPitch;
            uint8_t* out = rgba + static_cast<size_t>(row) * static_cast<size_t>(width) * 4;
            for (int32_t x = 0; x < width; ++x, in += 4, out += 4) {
                out[0] = bgra ? in[2] : in[0];
                out[1] = in[1];
                out[2] = bgra ? in[0] : in[2];
                out[3] = in[3];
            }
        }
        GR_D3D_Context->Unmap(staging, 0);
    }
    staging->Release();
    return ok;
}

}  // namespace
