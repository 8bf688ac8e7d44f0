// The debug overlay: windows drawn over the game after the GUI layer, made with the immediate-mode
// UI library and handed to our own vertex batch. Scripts add views, sections and controls bound to
// global variables or to references (dbg_* built-ins); the frame-rate window plots frame times.
#pragma once

#include <cstdint>

struct GRTexture;

// What the overlay reads of the input layer each frame (window pixels, buttons held).
struct DebugOverlayInput {
    float mouseX = -1, mouseY = -1;
    bool buttons[3] = {};  // left, right, middle
    float wheel = 0;       // steps up (+) or down (-) this frame
    // Editing keys held: tab, left, right, up, down, home, end, delete, backspace, enter, escape.
    bool keys[11] = {};
    bool ctrl = false, shift = false;
};
// The virtual key codes of DebugOverlayInput::keys, in its order.
constexpr int32_t kDebugOverlayKeyCodes[11] = {9, 37, 39, 38, 40, 36, 35, 46, 8, 13, 27};
// The source of the overlay's input; the shell installs one that reads the input layer.
void DebugOverlay_SetInputSource(DebugOverlayInput (*source)());
// Once a step, after the input was merged: the overlay reads its source then, before the game
// may be kept from seeing what the overlay uses (Render reads the source itself until then).
void DebugOverlay_SampleInput();
// Whether the overlay used the mouse (it is over one of its windows, or drags one of its
// controls) or the keyboard (a text field has the focus) in the last frame it drew: the game
// should not see them this step. Both false while the overlay is off.
bool DebugOverlay_WantsMouse();
bool DebugOverlay_WantsKeyboard();
// Hands a typed character to the overlay's text input.
void DebugOverlay_AddInputChar(uint32_t codepoint);

// Whether the overlay is drawn: show_debug_overlay, audio_debug or a visible dbg_view turns it on.
bool DebugOverlay_IsOn();
// Draws the overlay for this frame over the whole window; nothing while it is off.
void DebugOverlay_Render();
// Around what is drawn over the finished frame (the on-screen keys): the window's pixels as the
// coordinates, the built-in shaders, no culling, depth, fog, blending, alpha test, stencil or
// lighting; EndDraw puts back the matrices, viewport, view area, states and shader before.
void DebugOverlay_BeginDraw();
void DebugOverlay_EndDraw();
// What the game drew this frame up to the overlay (the overlay's own drawing is left out), and
// how long the last present took; the frame-rate window shows them.
struct DebugOverlayCounters {
    int32_t batches = 0, textureSwaps = 0;
    int64_t presentMicros = 0;
};
DebugOverlayCounters DebugOverlay_LastCounters();
// The font atlas texture (null until the overlay first drew).
GRTexture* DebugOverlay_FontTexture();
// Whether one of the draw commands of the overlay's last frame used the texture (the font's, or
// a page of our texture table shown by dbg_sprite).
bool DebugOverlay_DrewTexture(const GRTexture* texture);
// Frees the views, controls and graphics (game end, device loss).
void DebugOverlay_Shutdown();

// Binds ref_create and the dbg_* built-ins, looked up by name by the drawing family's table.
void Debug_RegisterOverlayFunctions();
