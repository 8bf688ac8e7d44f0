// Window mode and the display reset: the window between windowed and full-screen presentation,
// the windowed size kept for the way back, where the window is placed, and the swap chain and
// display size that follow. The shell stores a pending size and asks for the reset when the
// frame loop gets to it; the device's start-up decides here whether the game starts in full
// screen. What it asks of the window is the window-mode host (Graphics_DisplayM.h).
#pragma once

#include <cstdint>

// Set by the shell: bit 0 of the init flags decides full screen at start-up, not the window's request.
extern bool g_InitFlagsDecideFullScreen;
struct WindowModeState {
    int32_t pendingWidth = -1, pendingHeight = -1;  // -1: none
    int32_t savedWidth = 0, savedHeight = 0;        // windowed size restored when leaving full screen
    int32_t startupWidth = -1, startupHeight = -1;  // asked for by a game that starts in full screen
    int32_t clientWidth = 0, clientHeight = 0;      // the window's client size
    bool keepPlacement = false;                     // the window stays where it is at the next application
    bool fullscreenActive = false;
};
WindowModeState& GR_WindowMode();
void Graphics_SetPendingWindowSize(int32_t width, int32_t height);
// Returns the result of the final clear (always true).
bool GR_D3D_ApplyWindowMode();
// Releases the surfaces' textures, applies the window mode, clears and re-applies the GPU states.
void GR_D3D_Reset();
// Makes the window follow a pending size at once (windowed only); the swap chain follows at the
// next reset.
void Graphics_ApplyPendingWindowSize();
// A game that starts in full screen takes the monitor's size (written to width and height); the
// size it asked for is kept for its first switch to windowed mode. Called by the device's start-up.
void GR_D3D_DecideStartupFullscreen(int32_t& width, int32_t& height, uint32_t flags);
