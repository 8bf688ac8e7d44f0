// The input phases of the step: keyboard (5), key press (9) and key release (10) events, then
// the mouse events (6), each from the frame's input state.
#include "Game_Load.h"
#include "HostSystem.h"
#include "Function_Library.h"
#include "IO_Gamepad.h"
#include "IO_Gestures.h"
#include "IO_InputRecorder.h"
#include "IO_Main.h"
#include "Networking_Main.h"
#include "Object_Event.h"

namespace {

constexpr int32_t kEvKeyboard = 5, kEvMouse = 6, kEvKeyPress = 9, kEvKeyRelease = 10;
constexpr int32_t kFirstEventKey = 8;

// Only the global forms: every instance gets them. The forms aimed at the instances under the
// mouse need the room's view mapping and the point test.
void HeldEvents() {
    for (int32_t b = 1; b <= 3; ++b)
        if (IO_MouseButtonDown(b, 0) || IO_MouseButtonPressed(b, 0)) Run_PerformEventAll(kEvMouse, 49 + b);  // 50-52
}

}  // namespace

void IO_KeyboardEvents() {
    bool any = IO_ForcedAnyKey(2) || IO_ForcedAnyKey(0);
    int32_t pressSub = IO_ForcedAnyKey(0) ? 1 : 0;
    int32_t releaseSub = IO_ForcedAnyKey(1) ? 1 : 0;
    // Only keys with a state this step have events to run; the state is asked afresh after each
    // key's events, which may change it.
    for (int32_t key = IO_NextKeyWithState(kFirstEventKey); key < kIOKeyCount; key = IO_NextKeyWithState(key + 1)) {
        bool pressed = IO_KeyPressed(key);
        if (IO_KeyDown(key) || pressed) {
            Run_PerformEventAll(kEvKeyboard, key);
            any = true;
            if (pressed) {
                Run_PerformEventAll(kEvKeyPress, key);
                pressSub = 1;
            }
        }
        if (IO_KeyReleased(key)) {
            Run_PerformEventAll(kEvKeyRelease, key);
            releaseSub = 1;
        }
    }
    Run_PerformEventAll(kEvKeyboard, any ? 1 : 0);
    Run_PerformEventAll(kEvKeyPress, pressSub);
    Run_PerformEventAll(kEvKeyRelease, releaseSub);
}

// No legacy joystick interface on this host: the phase has nothing to read.
void IO_JoystickEvents() {}

void IO_MouseEvents() {
    bool modern = g_GameHeader.modernRuntime;
    if (modern) Gesture_Update();
    if (!Host()->WindowState().visible) return;
    if (!modern) HeldEvents();
    for (int32_t b = 1; b <= 3; ++b) {
        if (!IO_MouseButtonPressed(b, 0)) continue;
        Run_PerformEventAll(kEvMouse, 12);
        Run_PerformEventAll(kEvMouse, 52 + b);  // 53-55
    }
    if (modern) HeldEvents();
    for (int32_t b = 1; b <= 3; ++b) {
        if (!IO_MouseButtonReleased(b, 0)) continue;
        Run_PerformEventAll(kEvMouse, 13);
        Run_PerformEventAll(kEvMouse, 55 + b);  // 56-58
    }
    if (IO_WheelUp(0)) Run_PerformEventAll(kEvMouse, 60);
    if (IO_WheelDown(0)) Run_PerformEventAll(kEvMouse, 61);
}

void Gamepad_InstallEventPoster() {
    Gamepad_SetEventPoster([](int32_t slot, bool connected) {
        const int32_t map = DS_Map_CreateFromPairs(2, "event_type", 0.0,
                                                   connected ? "gamepad discovered" : "gamepad lost", "pad_index",
                                                   double(slot), static_cast<const char*>(nullptr));
        Async_PostMapEvent(map, kGamepadConnectEvent);
    });
}

void InputRecorder_InstallStopPoster() {
    InputRecorder_SetStopPoster([] {
        const int32_t map = DS_Map_CreateFromPairs(1, "type", 0.0, "ReplayPlaybackStopped");
        Async_PostMapEvent(map, kReplayStoppedEvent);
    });
}
