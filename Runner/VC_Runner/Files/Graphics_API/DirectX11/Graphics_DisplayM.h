// The device, its immediate context and the swap chain of the game window: start-up, clear,
// frame begin and present, device loss and shut-down (the view is Graphics_View.h).
#pragma once

#include "Matrix.h"
#include "Needs.h"

#include <cstddef>
#include <cstdint>

#include "HostGraphics.h"

struct GRTexture;

// Releases a device object once and forgets it, so releasing twice is harmless.
template <typename T>
void GR_Release(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

extern IHostDevice* GR_D3D_Device;
extern IHostContext* GR_D3D_Context;
extern IHostSwapChain* g_SwapChain;
extern bool g_InterpolatePixels;  // init flags bit 3
// Which device back end start-up asks for (Auto: as the environment and display decide).
extern HostBackend g_GraphicsBackend;

// False, with the reason shown, when no device starts: start-up then stops. A window back end
// without a window (the headless host) draws off-screen instead, and logs it.
bool GR_D3D_Init(void* window, int32_t width, int32_t height, uint32_t flags);
bool GR_D3D_InitDevice(void* window, int32_t width, int32_t height, uint32_t flags);
bool GR_D3D_CreateDevice();
void GR_D3D_SetupSwapChain(void* window, int32_t width, int32_t height, uint32_t flags);
// The swap chain set up again for a back buffer of this size, in the same window with the same flags.
void GR_D3D_ResizeSwapChain(int32_t width, int32_t height);
void GR_D3D_RecreateDevice();
void GR_D3D_Shutdown();

// What the window mode needs of the window, installed by the program shell. Rectangles are
// client areas {x, y, width, height}.
#define WINDOW_MODE_HOST(NEED, OBSERVER)                                                           \
    NEED(bool, fullscreenRequested, ())                                                            \
    NEED(bool, windowRect, (int32_t rect[4]))                                                      \
    NEED(void, placeWindow, (const int32_t rect[4]))                                               \
    NEED(bool, monitorRect, (int32_t rect[4])) /* the monitor the window is on */                  \
    NEED(void, setPresentation, (bool fullscreen))                                                 \
    NEED(void, setFullscreenRequest, (bool fullscreen)) /* the window's own full-screen request */ \
    NEED(void, keepOnDisplay, ())                                                                  \
    NEED(void, freeSurfaces, ())                                                                   \
    /* Just before the device objects are released (shut-down, re-creation), while the device */ \
    /* still exists: the surfaces, owned outside this layer, go first. */                        \
    NEED(void, deviceReleased, ())                                                                 \
    NEED(void, resetRenderStates, ())                                                              \
    /* Whether the window has the keyboard focus: an occluded present is retried only then. */    \
    NEED(bool, windowFocused, ())                                                                  \
    /* Whether a display reset waits for the next frame: this frame shows nothing then. */        \
    NEED(bool, displayResetPending, ())                                                            \
    /* Where a device failure is shown to the player. */                                          \
    NEED(void, messageBox, (const char* text))                                                     \
    /* A runtime error of the script that asked for what the layer refuses. */                    \
    NEED(void, runtimeError, (const char* text))                                                   \
    /* The bytes as the whole file at the path, or nothing written (a frame dump): only a */       \
    /* regular file is replaced, and never in part; false, the reason said, when the file */       \
    /* there stays as it was. No folder is made. */                                                \
    NEED(bool, writeFile, (const char* path, const void* bytes, size_t length))
struct WindowModeHost {
    WINDOW_MODE_HOST(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
WindowModeHost& GR_WindowModeHost();

bool Start_Frame();
bool End_Frame(bool present);
// How long the last present took, in microseconds (the debug overlay shows it).
int64_t GR_D3D_LastPresentMicros();
void Draw_Clear(uint32_t colour);

HostFeatureLevel GR_D3D_FeatureLevel();
HostRenderTargetView* GR_D3D_BackBufferView();
HostTexture2D* GR_D3D_BackBuffer();
// The render target frames are drawn into, the back buffer's size (null without a device), and
// its view (the back buffer's while there is none).
// Null while frames are drawn straight into the window's back buffer.
GRTexture* GR_D3D_ScreenTarget();
HostRenderTargetView* GR_D3D_ScreenTargetView();
// The viewport (and scissor) the context has: x, y, width, height.
void GR_D3D_AppliedViewport(int32_t out[4]);
// Draws the screen target over the whole back buffer as one quad and puts back every state it
// touched, except that blending ends on. Returns the result of popping the render-target set.
bool GR_BlitScreenTarget();
// A device failure shown through the window-mode host's message box.
void GR_D3D_ShowMessage(const char* text);
int32_t GR_D3D_BackBufferWidth();
int32_t GR_D3D_BackBufferHeight();
bool GR_D3D_DeviceLost();
bool GR_D3D_DeviceReady();
// Whether the device draws pixels (the OpenGL devices), not only what it was asked (the recording device).
bool GR_D3D_DeviceRasterises();

// Reports a failed device call: a message box, or after a device removal one console line; later
// failures stay silent until the next device creation.
void GR_D3D_CheckResult(HRESULT result, const char* call, const char* file, int line);

// Clears the current target; flags bit 0 colour, bit 1 depth and stencil. A viewport smaller
// than the target is cleared by drawing a quad so that only the viewport changes.
void GR_D3D_Clear(uint32_t colour, float depth, int32_t stencil, uint32_t flags);

// The multisample counts (2, 4, 8, 16 as bits) the device offers for the back buffer.
uint32_t GR_D3D_MultisampleMask();
// The context's viewport and scissor, both this rectangle (the view's own is Graphics_SetViewport).
void GR_SetViewportAndScissor(int32_t x, int32_t y, int32_t width, int32_t height);

// Reads the presented frame back: RGBA rows top first. False without a device. From then on
// every frame is presented whole (GR_D3D_PresentedFrameSeen).
bool GR_D3D_ReadPresented(uint8_t* rgba, int32_t width, int32_t height);
// Whether anything can see what the frame loop puts in the back buffer: a window shows it, the
// recording device logs it, a frame dump (TOLVANE_FRAME_DUMP) writes it, and a read of the back
// buffer (GR_D3D_NoteBackBufferRead) asks for it. The headless OpenGL device's back buffer is seen
// by nothing else, so the loop then leaves out the application surface's copy into it.
bool GR_D3D_PresentedFrameSeen();
// With TOLVANE_FRAME_LOG set, each presented frame's pixels are hashed (FNV-1a, 64 bits) so that a
// replay can be compared with another frame by frame (on the recording device, which has no
// pixels, the digest of what the frame asked to be drawn); the count is of the frames hashed so far.
bool GR_D3D_FrameLogOn();
uint64_t GR_D3D_LastPresentedHash();
int64_t GR_D3D_PresentedHashCount();
// A read of the back buffer: this device's frames are presented whole from now on.
void GR_D3D_NoteBackBufferRead();
// Writes `rgba` (rows top first) as a PNG file through the host's writeFile; false when the file
// cannot be written (the old one stays whole).
bool GR_WritePNG(const char* path, const uint8_t* rgba, int32_t width, int32_t height);

// What the frame timing reads of the display and writes back.
struct DisplayState {
    int32_t swapInterval = 0;
    bool vblankEnabled = true;
    bool vblankFallback = false;  // the output cannot wait for vertical blanks
    float refreshRate = 60.0f;
};
DisplayState& Display_State();

// ---- Frame pacing by vertical blanks --------------------------------------------------------

// The clock the pacing reads and sleeps on.
#define GRAPHICS_CLOCK(NEED, OBSERVER)      \
    NEED(int64_t, now, ()) /* microseconds */ \
    NEED(void, sleep, (int64_t micros))
struct GraphicsClock {
    GRAPHICS_CLOCK(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
GraphicsClock& GR_Clock();

struct VsyncTiming {
    int32_t method = 1;             // 0 sleep, 1 count vertical blanks, 2 system timing
    float gameFps = 60.0f;
    int32_t vblanksPerFrame = 1;
    bool resetPending = false;
};
extern VsyncTiming g_VsyncTiming;

// Sleeps until shortly before the frame is due, then waits for the output's vertical blank,
// watching how long those waits take; unreliable or impossible waits switch to sleep pacing
// (Display_State().vblankFallback). True: no vertical-blank wait happened.
bool GR_D3D_WaitForVsyncTiming();
// Forgets the wait samples and the fallback (another monitor, a new window mode).
void GR_D3D_ResetVsyncTiming();
