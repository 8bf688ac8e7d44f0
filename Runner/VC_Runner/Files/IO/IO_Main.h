// The input layer: keyboard, mouse, gamepads and the on-screen keys, their per-step merge and
// the input event phases of the step.
//
// Two halves: the posted state, written as the window's messages arrive, and the frame state,
// which built-ins and events read and which changes only in the step's input phase, so pressed
// and released flags last exactly one frame.
#pragma once

#include <cstdint>

#include "Needs.h"

constexpr int32_t kIOKeyCount = 256;
constexpr int32_t kIODeviceCount = 10;
constexpr int32_t kIOButtonCount = 5;      // 1 left, 2 right, 3 middle, 4 and 5 the side buttons
constexpr int32_t kIOTextCapacity = 1024;  // code points of keyboard_string
constexpr int32_t kIOPointerCount = 128;

// One touch or mouse pointer; the first ten are devices 0-9.
struct PointerRecord {
    int32_t state = 0;  // bit 31 active; low value 3 went down, 2 moved; 0 free
    int32_t x = 0, y = 0;
    int32_t reserved = 0;
    int32_t id = -1;  // the system's pointer id of a touch, 0 the mouse, -1 free
};
constexpr int32_t kPointerActive = int32_t(0x80000000u);

// An on-screen key: a rectangle in GUI coordinates that acts as its key while a pointer is in it.
// A handle is its slot + 1. The state words are the built-ins' own; the input phase leaves them.
constexpr int32_t kIOVirtualKeyCount = 128;
constexpr uint16_t kIOVirtualKeyInUse = 1, kIOVirtualKeyShown = 2;
struct IOVirtualKey {
    uint16_t flags = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0, width = 0, height = 0;
    int32_t key = 0, state = 0, extra = 0;
};
IOVirtualKey* IO_VirtualKeys();  // kIOVirtualKeyCount records
void IO_UpdateVirtualKeys();     // the step's pointers against the keys (part of IO_StartStep)

void IO_Init();
void IO_Shutdown();
void IO_ClearInput();  // forgets the keys and buttons held (after an error, at the first room)
void IO_StepInput();          // the per-step merge, recording and playback
// What the input tells the debug overlay, which stands above it.
#define INPUT_HOOKS(NEED, OBSERVER)                                                               \
    /* At the end of IO_StepInput: the overlay takes its input and hides from the game the */    \
    /* mouse and keys it uses. */                                                                 \
    NEED(void, stepped, ())                                                                       \
    /* Every character typed into the window, for the overlay's text fields. */                 \
    NEED(void, typed, (uint32_t codepoint))                                                       \
    /* A point of the window's client area in GUI coordinates, where the on-screen keys lie. */   \
    NEED(void, toGUI, (float x, float y, float* guiX, float* guiY))
struct InputHooks {
    INPUT_HOOKS(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
InputHooks& IO_Hooks();
void IO_KeyboardEvents();
// The joystick phase: joysticks 1 and 2 (IO_ReadJoystick) as events of every instance, for a game
// whose objects have any; nothing with -nodirectinput.
void IO_JoystickEvents();
void IO_MouseEvents();        // the gesture recogniser first
void PauseEvent_Step();  // once per step: paused for exactly the step after each registration
void PauseEvent_Register();  // the window lost the activation to another application
bool PauseEvent_IsPaused();
// Room end: every on-screen key is free again (its flags cleared; the rest of its record stays).
void VirtualKeys_ClearStates();
void Gamepad_Shutdown();
void Gamepad_PostDiscoveredEvents();
void InitFunctions_Gamepad();

// The keyboard and mouse built-ins of the interaction family (the on-screen keyboard names
// only for a modern-runtime game).
void IO_InitFunctions(bool modernRuntime);
// What the clearing built-ins run first so that a key that went down before the call does
// not come back at the next merge: the shell's message pump.
void IO_SetMessagePump(void (*pump)());
void IO_RunMessagePump();
// Keeps the engine's num lock toggle (called for every key-down the window sees).
void IO_NoteNumLock(int32_t key, bool repeat);

// Joysticks 1 and 2 of the legacy interface: the host's first two pads, x and y on 0-65535 (the
// middle at rest), buttons 1-8. Their state starts anew with IO_Init.
constexpr int32_t kIOJoystickCount = 2;
struct IOJoystickPosition {
    int32_t x = 32767, y = 32767;
    uint32_t buttons = 0;  // bit n - 1: button n held
};
void IO_InitJoysticks();
// Whether any object has a joystick event, as the joystick phase found at its first call: -1
// until then.
int32_t IO_JoystickEventsWanted();
void IO_SetJoystickEventsWanted(bool wanted);
// A device came or went: the joysticks are probed again, at once when the phase wants them.
void IO_ProbeJoysticks();
// The phase's probe: at its first call, and not again.
void IO_ProbePendingJoysticks();
// False when the joystick was missing at the last probe or does not answer now.
bool IO_ReadJoystick(int32_t joystick, IOJoystickPosition* out);

// Posting: the window's messages.
void IO_PostKeyDown(int32_t key, bool repeat);
void IO_PostKeyUp(int32_t key);
void IO_PostChar(uint32_t codepoint);
void IO_PostMouseDown(int32_t button, int32_t x, int32_t y);
void IO_PostMouseUp(int32_t button, int32_t x, int32_t y);
void IO_PostMouseMove(int32_t x, int32_t y);
void IO_PostWheelUp();
void IO_PostWheelDown();
void IO_PostPointerDown(int32_t id, int32_t x, int32_t y);
void IO_PostPointerMove(int32_t id, int32_t x, int32_t y);
void IO_PostPointerUp(int32_t id, int32_t x, int32_t y);

// The frame state.
void IO_StartStep();
void IO_MergePostedInput();
bool IO_KeyDown(int32_t key);
bool IO_KeyPressed(int32_t key);
bool IO_KeyReleased(int32_t key);
// The first key from `from` on that is down, pressed or released this step; kIOKeyCount if none.
int32_t IO_NextKeyWithState(int32_t from);
bool IO_MouseButtonDown(int32_t button, int32_t device);
bool IO_MouseButtonPressed(int32_t button, int32_t device);
bool IO_MouseButtonReleased(int32_t button, int32_t device);
bool IO_WheelUp(int32_t device);
bool IO_WheelDown(int32_t device);
// The forced any-key flags: pressed, released, held (recordings carry them).
bool IO_ForcedAnyKey(int32_t which);
int32_t IO_GetKeyboardKey();
int32_t IO_GetKeyboardLastKey();
int32_t IO_GetKeyboardLastChar();
void IO_SetKeyboardKey(int32_t code);
void IO_SetKeyboardLastKey(int32_t code);
void IO_SetKeyboardLastChar(int32_t code);
int32_t IO_GetMouseButton(int32_t device);
int32_t IO_GetMouseLastButton(int32_t device);
void IO_SetMouseButton(int32_t button, int32_t device);
void IO_SetMouseLastButton(int32_t button, int32_t device);
const char* IO_GetKeyboardString();  // valid until the next call
void IO_SetKeyboardString(const char* utf8);
int32_t IO_KeyboardStringLength();
int32_t IO_MapKey(int32_t key);
void IO_SetKeyMap(int32_t key, int32_t code);
void IO_ResetKeyMap();
void IO_GetWindowMouse(int32_t* x, int32_t* y);
void IO_GetDeviceMouse(int32_t device, int32_t* x, int32_t* y);
void IO_GetMouseDelta(int32_t* x, int32_t* y);
const PointerRecord* IO_FramePointers();  // kIOPointerCount records

// Clearing.
// IO_ClearInput empties everything (the runtime's IO_Clear reaches it through its hook).
void IO_ClearKeys();
void IO_ClearKey(int32_t key);
void IO_ClearMouseButton(int32_t button, int32_t device);
void IO_ClearMouseDevice(int32_t device);

// The three mouse checks for any device 0-9: 0 no button, -1 any button, 1-5 that button.
void IO_DeviceMouseCheck(double* result, int32_t button, int32_t device);
void IO_DeviceMousePressed(double* result, int32_t button, int32_t device);
void IO_DeviceMouseReleased(double* result, int32_t button, int32_t device);

// keyboard_check for compiled code.
bool TXL_keyboard_check(int32_t key);
