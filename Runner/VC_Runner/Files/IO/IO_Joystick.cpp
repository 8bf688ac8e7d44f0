// Joysticks 1 and 2 of the legacy interface: the host's first two pads, read as that interface
// reports them. Whether each is there is learnt by a probe, at the first joystick phase that wants
// them and again whenever a device comes or goes; a joystick found missing stays so until then.
#include <algorithm>

#include "HostSystem.h"
#include "IO_Main.h"

namespace {

struct JoystickState {
    bool probePending = true;
    bool present[kIOJoystickCount] = {};
    int32_t eventsWanted = -1;
};

JoystickState g_Joysticks;

bool Answers(int32_t joystick, HostGamepadRaw* raw) {
    IHostSystem* host = Host();
    return host && host->GamepadRaw(joystick, raw) && raw->connected;
}

void Probe() {
    HostGamepadRaw raw;
    for (int32_t j = 0; j < kIOJoystickCount; ++j) g_Joysticks.present[j] = Answers(j, &raw);
}

// The host's axis (-32768..32767) on the interface's scale, whose rest lies at its middle.
int32_t Position(const HostGamepadRaw& raw, int32_t axis) {
    return axis < std::min(raw.axisCount, kHostGamepadAxes) ? int32_t(raw.axes[axis]) + 32768 : 32767;
}

}  // namespace

void IO_InitJoysticks() { g_Joysticks = JoystickState{}; }

int32_t IO_JoystickEventsWanted() { return g_Joysticks.eventsWanted; }
void IO_SetJoystickEventsWanted(bool wanted) { g_Joysticks.eventsWanted = wanted ? 1 : 0; }

void IO_ProbeJoysticks() {
    if (g_Joysticks.eventsWanted == 1) Probe();
}

void IO_ProbePendingJoysticks() {
    if (!g_Joysticks.probePending) return;
    g_Joysticks.probePending = false;
    Probe();
}

bool IO_ReadJoystick(int32_t joystick, IOJoystickPosition* out) {
    if (joystick < 0 || joystick >= kIOJoystickCount || !g_Joysticks.present[joystick]) return false;
    HostGamepadRaw raw;
    if (!Answers(joystick, &raw)) return false;
    out->x = Position(raw, 0);
    out->y = Position(raw, 1);
    out->buttons = uint32_t(raw.buttons & 0xFF);
    return true;
}
