// The keyboard and mouse built-ins: they read the frame state, so a script sees one answer for
// the whole frame.
#include "Code_Function.h"
#include "Code_Main.h"
#include "HostSystem.h"
#include "IO_Main.h"

namespace {

constexpr int32_t kNumLock = 144;

using KeyQuery = bool (*)(int32_t);
using ButtonQuery = bool (*)(int32_t, int32_t);

// 0 no key, 1 any key, 2-255 that key.
bool CheckKey(KeyQuery query, int32_t key) {
    // The scan covers each entry from 0 to kIOKeyCount - 1 and stops at the first hit. With one
    // key held, key 1 gives true and key 0 gives false; with nothing held the two swap.
    if (key == 0 || key == 1) {
        bool any = false;
        for (int32_t k = 0; k < kIOKeyCount && !any; ++k) any = query(k);
        return key == 1 ? any : !any;
    }
    return query(key);
}

// Shared by the down, pressed and released tests, which differ just in the query passed in.
// Buttons 1 to kIOButtonCount name a button, 0 asks for none and -1 for any; the answer is 1 or 0
// as a double.
void CheckButton(ButtonQuery query, double* result, int32_t button, int32_t device) {
    // The comparison below serves both cases: with a button held, -1 gives true == true, so 1, and
    // 0 gives false == true, so 0. With none held, 0 gives false == false, so 1.
    if (button == 0 || button == -1) {
        bool any = false;
        for (int32_t b = 1; b <= kIOButtonCount && !any; ++b) any = query(b, device);
        *result = (button == -1) == any ? 1 : 0;
        // Out-of-range devices have no buttons: neither "none" nor "any" is true of them.
        if (device < 0 || device >= kIODeviceCount) *result = 0;
        return;
    }
    *result = query(button, device) ? 1 : 0;
}

// A missing argument reads as 0, so keyboard_check without one asks whether no key is down.
int32_t IntArg(int argc, RValue* args, int index) { return index < argc ? RValue_ToInt32(&args[index]) : 0; }

// The engine's own queue: a synthesised key reaches the posted state like a real one, and
// nothing is sent to other programs.
void PostKey(HostEventType type, int32_t key) {
    HostEvent event;
    event.type = type;
    event.key = key;
    Host()->PostEvent(event);
}

// The toggle is the engine's own count of the num lock presses it has seen.
bool g_NumLockOn = false;
bool g_DoubleClick = true;

void F_KeyboardCheck(RValue& r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&r, CheckKey(IO_KeyDown, IntArg(argc, args, 0)));
}
void F_KeyboardCheckPressed(RValue& r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&r, CheckKey(IO_KeyPressed, IntArg(argc, args, 0)));
}
void F_KeyboardCheckReleased(RValue& r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&r, CheckKey(IO_KeyReleased, IntArg(argc, args, 0)));
}
// Asks the host for the key's state instead of reading the frame state, so the answer can differ
// from keyboard_check within the same frame. Key 0 has no "no key" meaning here.
void F_KeyboardCheckDirect(RValue& r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    int32_t key = IntArg(argc, args, 0);
    bool down = false;
    if (key == 1) {
        // Any key means codes 8 to 254 here, whereas the scan in CheckKey also asks about the
        // codes below 8.
        for (int32_t k = 8; k <= 254 && !down; ++k) down = Host()->IsKeyDown(k);
    } else {
        down = key >= 0 && key < kIOKeyCount && Host()->IsKeyDown(key);
    }
    RValue_SetReal(&r, down);
}
// The mouse button built-ins pass device 0 to the same IO_DeviceMouse functions that take a device
// number, so buttons 0 and -1 keep their none and any meaning.
void F_MouseCheckButton(RValue& r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    double v = 0;
    IO_DeviceMouseCheck(&v, IntArg(argc, args, 0), 0);
    RValue_SetReal(&r, v);
}
void F_MouseCheckButtonPressed(RValue& r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    double v = 0;
    IO_DeviceMousePressed(&v, IntArg(argc, args, 0), 0);
    RValue_SetReal(&r, v);
}
void F_MouseCheckButtonReleased(RValue& r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    double v = 0;
    IO_DeviceMouseReleased(&v, IntArg(argc, args, 0), 0);
    RValue_SetReal(&r, v);
}
void F_MouseWheelUp(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue*) { RValue_SetReal(&r, IO_WheelUp(0)); }
void F_MouseWheelDown(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue*) { RValue_SetReal(&r, IO_WheelDown(0)); }
void F_KeyboardGetNumlock(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue*) { RValue_SetReal(&r, g_NumLockOn); }
// The flag is not written here. A down and up pair is posted, and the flag turns when
// IO_NoteNumLock is told of the press. Asking for the state already held posts nothing, since a
// press would turn it the other way.
void F_KeyboardSetNumlock(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    bool on = argc > 0 && RValue_ToBool(&args[0]);
    if (on == g_NumLockOn) return;
    PostKey(HostEventType::KeyDown, kNumLock);
    PostKey(HostEventType::KeyUp, kNumLock);
}
void F_KeyboardKeyPress(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    PostKey(HostEventType::KeyDown, IntArg(argc, args, 0));
}
void F_KeyboardKeyRelease(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    PostKey(HostEventType::KeyUp, IntArg(argc, args, 0));
}
void F_KeyboardClear(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    int32_t key = IntArg(argc, args, 0);
    // The pump runs before the clear so that input already waiting is taken in first; the other
    // way round, a waiting press could set the key again.
    IO_RunMessagePump();
    IO_ClearKey(key);
}
void F_MouseClear(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    int32_t button = IntArg(argc, args, 0);
    IO_RunMessagePump();
    // -1 clears each button from 1 to kIOButtonCount. 0 has no special meaning here, unlike in
    // CheckButton, and is passed on as a button number.
    if (button == -1) {
        for (int32_t b = 1; b <= kIOButtonCount; ++b) IO_ClearMouseButton(b, 0);
    } else {
        IO_ClearMouseButton(button, 0);
    }
}
void F_IoClear(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) {
    IO_RunMessagePump();
    IO_ClearInput();
}
void F_KeyboardGetMap(RValue& r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&r, IO_MapKey(IntArg(argc, args, 0)));
}
void F_KeyboardSetMap(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    IO_SetKeyMap(IntArg(argc, args, 0), IntArg(argc, args, 1));
}
void F_KeyboardUnsetMap(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) { IO_ResetKeyMap(); }
// Registered with no arguments; without one the flag goes back to its default, on.
void F_DeviceMouseDbclickEnable(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    g_DoubleClick = argc > 0 ? RValue_ToBool(&args[0]) : true;
}
// Lets a script call a name that has no effect here; the result value is left as the caller set it
// up.
void F_Nothing(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) {}

}  // namespace

void IO_DeviceMouseCheck(double* result, int32_t button, int32_t device) {
    CheckButton(IO_MouseButtonDown, result, button, device);
}
void IO_DeviceMousePressed(double* result, int32_t button, int32_t device) {
    CheckButton(IO_MouseButtonPressed, result, button, device);
}
void IO_DeviceMouseReleased(double* result, int32_t button, int32_t device) {
    CheckButton(IO_MouseButtonReleased, result, button, device);
}

bool TXL_keyboard_check(int32_t key) { return CheckKey(IO_KeyDown, key); }

// Num lock toggles on each fresh press the engine sees, its own or the player's.
void IO_NoteNumLock(int32_t key, bool repeat) {
    // Skipping repeats matters because a held key would otherwise flip the flag with each repeat.
    if (key == kNumLock && !repeat) g_NumLockOn = !g_NumLockOn;
}

// Both flags go back to their defaults first, so running this again does not carry over the state
// of an earlier run.
void IO_InitFunctions(bool modernRuntime) {
    g_NumLockOn = false;
    g_DoubleClick = true;
    Function_Add("keyboard_get_numlock", F_KeyboardGetNumlock, 0, true);
    Function_Add("keyboard_set_numlock", F_KeyboardSetNumlock, 1, true);
    Function_Add("keyboard_key_press", F_KeyboardKeyPress, 1, true);
    Function_Add("keyboard_key_release", F_KeyboardKeyRelease, 1, true);
    Function_Add("keyboard_set_map", F_KeyboardSetMap, 2, true);
    Function_Add("keyboard_get_map", F_KeyboardGetMap, 1, true);
    Function_Add("keyboard_unset_map", F_KeyboardUnsetMap, 0, true);
    Function_Add("keyboard_check", F_KeyboardCheck, 1, true);
    Function_Add("keyboard_check_pressed", F_KeyboardCheckPressed, 1, true);
    Function_Add("keyboard_check_released", F_KeyboardCheckReleased, 1, true);
    Function_Add("keyboard_check_direct", F_KeyboardCheckDirect, 1, true);
    Function_Add("mouse_check_button", F_MouseCheckButton, 1, true);
    Function_Add("mouse_check_button_pressed", F_MouseCheckButtonPressed, 1, true);
    Function_Add("mouse_check_button_released", F_MouseCheckButtonReleased, 1, true);
    Function_Add("mouse_wheel_up", F_MouseWheelUp, 0, true);
    Function_Add("mouse_wheel_down", F_MouseWheelDown, 0, true);
    // The virtual keyboard names are added just for a modern runtime; each is bound to F_Nothing,
    // so the calls resolve without effect.
    if (modernRuntime) {
        Function_Add("keyboard_virtual_show", F_Nothing, 4, true);
        Function_Add("keyboard_virtual_hide", F_Nothing, 0, true);
        Function_Add("keyboard_virtual_status", F_Nothing, 0, true);
        Function_Add("keyboard_virtual_height", F_Nothing, 0, true);
    }
    Function_Add("keyboard_clear", F_KeyboardClear, 1, true);
    Function_Add("mouse_clear", F_MouseClear, 1, true);
    Function_Add("io_clear", F_IoClear, 0, true);
    Function_Add("device_mouse_dbclick_enable", F_DeviceMouseDbclickEnable, 0, true);
    Function_Add("browser_input_capture", F_Nothing, 1, true);
}
