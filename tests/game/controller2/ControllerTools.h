// What the controller's tests share: its world, the built-ins they read its state with, fake pads
// on the headless host and calls made with the controller as self.
#pragma once

#include <cstdint>

#include "ControllerWorld.h"
#include "HostSystem.h"
#include "HostSystem_Headless.h"
#include "InstanceId.h"
#include "Names.h"
#include "Facade.h"

inline txl::Builtin kIsBool{"is_bool"}, kArrayGet{"array_get"};

// The wired pad of the mapping database: raw buttons a 0, b 1, x 2, y 3, back 6, start 7; its
// d-pad is hat 0 (bits 1 up, 2 right, 4 down, 8 left), its triggers axes 2 and 5. The next step
// polls it.
inline HostGamepadRaw PadState(uint64_t buttons, uint8_t hat = 0) {
    HostGamepadRaw raw;
    raw.connected = true;
    raw.name = "Pad";
    raw.guid = "030000005e0400008e02000000000000";
    raw.axisCount = 6;
    raw.buttonCount = 12;
    raw.hatCount = 1;
    raw.axes[2] = raw.axes[5] = -32767;  // the triggers at rest
    raw.buttons = buttons;
    raw.hats[0] = hat;
    return raw;
}
inline void PlugPad(int slot, uint64_t buttons, uint8_t hat = 0) {
    static_cast<HostSystem_Headless*>(Host())->SetGamepad(slot, PadState(buttons, hat));
}
inline void UnplugPad(int slot) { static_cast<HostSystem_Headless*>(Host())->SetGamepad(slot, HostGamepadRaw{}); }

// The body's value, run with the instance as self (as the scripts' callers are).
template <class F>
Value AsCaller(CInstance* instance, F body) {
    txl::Instance self{nullptr};
    Value result;
    TXL_WITH(Id(instance)) result = body();
    return result;
}
