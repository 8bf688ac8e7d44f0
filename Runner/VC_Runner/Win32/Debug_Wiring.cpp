#include "Runner_Wiring.h"

#include <cstring>

#include "Debug_Overlay.h"
#include "Graphics_RoomDraw.h"
#include "IO_FrameState.h"
#include "IO_Main.h"
#include "Run_Frame.h"
#include "Shader_Assets.h"
#include "DirectX11/ShaderM.h"
#include "Timing.h"
#include "Win32_Window.h"

// The debug overlay reads the merged mouse and keys of the input layer and draws after the GUI events.
void Runner_InstallDebugOverlay() {
    DebugOverlay_SetInputSource([] {
        DebugOverlayInput in;
        int32_t x = 0, y = 0;
        IO_GetWindowMouse(&x, &y);
        in.mouseX = float(x), in.mouseY = float(y);
        for (int b = 0; b < 3; ++b) in.buttons[b] = IO_MouseButtonDown(b + 1, 0);
        in.wheel = IO_WheelUp(0) ? 1.0f : IO_WheelDown(0) ? -1.0f : 0.0f;
        for (int k = 0; k < 11; ++k) in.keys[k] = IO_KeyDown(kDebugOverlayKeyCodes[k]);
        in.ctrl = IO_KeyDown(17), in.shift = IO_KeyDown(16);
        return in;
    });
    RoomDrawHooks& draw = RoomDraw_Hooks();
    draw.clock = Timing_Time;
    draw.setShader = [](int32_t shader) {
        if (shader == -1) Shader_Reset();
        else if (Shader_Exists(shader)) Shader_Set(shader);
    };
    draw.currentShader = Shader_GetCurrent;
    IO_Hooks().typed = DebugOverlay_AddInputChar;
    // What the overlay uses does not reach the game: clicks on its windows, keys in its fields.
    IO_Hooks().stepped = [] {
        DebugOverlay_SampleInput();
        IOFrameState& f = IO_Frame();
        if (DebugOverlay_WantsMouse()) {
            for (auto* row : {f.mouseDown[0], f.mousePressed[0], f.mouseReleased[0]}) std::memset(row, 0, kIOButtonCount);
            f.wheelUp[0] = f.wheelDown[0] = 0;
            f.mouseButton[0] = 0;
        }
        if (DebugOverlay_WantsKeyboard()) {
            for (auto* keys : {f.keyDown, f.keyPressed, f.keyReleased}) std::memset(keys, 0, kIOKeyCount);
            f.key = 0;
        }
    };
}
