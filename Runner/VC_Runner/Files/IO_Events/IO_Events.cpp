// The input phases of the step: keyboard (5), key press (9) and key release (10) events, then
// the joystick and the mouse events (both 6), each from the frame's input state.
#include "CommandLine.h"
#include "Game_Load.h"
#include "HostSystem.h"
#include "Function_Library.h"
#include "IO_Gamepad.h"
#include "IO_Gestures.h"
#include "IO_InputRecorder.h"
#include "IO_Main.h"
#include "Networking_Main.h"
#include "Object_Event.h"
#include "Object_Main.h"

namespace {

constexpr int32_t kEvKeyboard = 5, kEvMouse = 6, kEvKeyPress = 9, kEvKeyRelease = 10;
constexpr int32_t kFirstEventKey = 8;

// Only the global forms: every instance gets them. The forms aimed at the instances under the
// mouse need the room's view mapping and the point test.
void HeldEvents() {
    for (int32_t b = 1; b <= 3; ++b)
        if (IO_MouseButtonDown(b, 0) || IO_MouseButtonPressed(b, 0)) Run_PerformEventAll(kEvMouse, 49 + b);  // 50-52
}

// Each joystick's mouse subevents: left, right, up and down from the first, buttons 1-8 from the
// first + 5.
constexpr int32_t kJoystickFirstEvent[kIOJoystickCount] = {16, 31};
constexpr int32_t kJoystickButtons = 8;
// Further off the middle than these, a stick counts as pushed that way.
constexpr int32_t kJoystickLow = 20000, kJoystickHigh = 44000;

bool AnyObjectHasJoystickEvent() {
    for (int32_t first : kJoystickFirstEvent)
        for (int32_t sub = first; sub <= first + 4 + kJoystickButtons; ++sub)
            if (sub != first + 4 && Object_EventRow(kEvMouse, sub).count > 0) return true;
    return false;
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

// Every step, to every instance: the way each stick is pushed and each button held.
void IO_JoystickEvents() {
    if (g_Switches.noDirectInput) return;
    // Objects and their events are made at load: asked once.
    if (IO_JoystickEventsWanted() < 0) IO_SetJoystickEventsWanted(AnyObjectHasJoystickEvent());
    if (IO_JoystickEventsWanted() == 0) return;
    IO_ProbePendingJoysticks();
    for (int32_t j = 0; j < kIOJoystickCount; ++j) {
        IOJoystickPosition p;
        if (!IO_ReadJoystick(j, &p)) continue;
        const int32_t first = kJoystickFirstEvent[j];
        if (p.x < kJoystickLow) Run_PerformEventAll(kEvMouse, first);
        if (p.x > kJoystickHigh) Run_PerformEventAll(kEvMouse, first + 1);
        if (p.y < kJoystickLow) Run_PerformEventAll(kEvMouse, first + 2);
        if (p.y > kJoystickHigh) Run_PerformEventAll(kEvMouse, first + 3);
        for (int32_t n = 1; n <= kJoystickButtons; ++n)
            if (p.buttons >> (n - 1) & 1) Run_PerformEventAll(kEvMouse, first + 4 + n);
    }
}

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
