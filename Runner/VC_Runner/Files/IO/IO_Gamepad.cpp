/*
 * Turns the raw controls the host reports into per-slot pad values and answers button and axis
 * queries on them. Gamepad_Init makes the slots; each Gamepad_Poll then asks the host about every
 * slot, looks up a mapping when a pad appears or its GUID changes, lets UpdatePad arrange the
 * values and hands them to TakeValues, which keeps the older set for the pressed and released
 * tests. Queries take encoded indexes, which the constant mapping functions derive from the slot,
 * because the two slot groups lay out their values differently.
 */
#include "IO_Gamepad.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "CommandLine.h"
#include "Console.h"
#include "HostSystem.h"
#include "IO_GamepadMapping.h"
#include "IO_Main.h"
#include "Run_Process.h"

static GamepadEventPoster s_eventPoster = nullptr;

namespace {

// Flag bits added to a control's index. kAxisAsButton makes a button query read an axis and an
// axis query read a button; kNegativeHalf picks the axis's negative side. 4096 + 8192 + 1 = 12289
// is therefore axis 1 pushed below zero, read as a button.
constexpr int32_t kAxisAsButton = 4096, kNegativeHalf = 8192, kNegatedAxis = 32768;
constexpr int32_t kFirstButtonConstant = 32769, kFirstAxisConstant = 32785, kLastAxisConstant = 32788;

// Each pad is allocated on its own, so pointers from Gamepad_Slot stay valid while the vector
// grows, until Gamepad_Shutdown clears it.
std::vector<std::unique_ptr<Gamepad>> g_Slots;

// The first four pads' layout: pad, start, back, stick presses, shoulders, triggers, face buttons.
constexpr int32_t kFixedButtonEntries[16] = {12, 13, 14, 15, 9, kMapEntryBack, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3};
// Constants 32769-32784 on the first four slots: face 1-4, shoulders, triggers, select, start,
// stick presses, pad up, down, left, right.
constexpr int32_t kFixedButtonOfConstant[16] = {12, 13, 14, 15, 8, 9, 10, 11, 5, 4, 6, 7, 0, 1, 2, 3};

// The lower bound is needed because -32768 / 32767 falls just below -1.
float RawAxis(int16_t v) { return std::max(-1.0f, float(v) / 32767.0f); }

void ReadRaw(const HostGamepadRaw& raw, std::vector<float>* axes, std::vector<float>* buttons,
             std::vector<int32_t>* hats) {
    int32_t na = std::clamp(raw.axisCount, 0, kHostGamepadAxes), nb = std::clamp(raw.buttonCount, 0, 64),
            nh = std::clamp(raw.hatCount, 0, kHostGamepadHats);
    axes->assign(size_t(na), 0);
    buttons->assign(size_t(nb), 0);
    hats->assign(size_t(nh), 0);
    for (int32_t i = 0; i < na; ++i) (*axes)[size_t(i)] = RawAxis(raw.axes[i]);
    for (int32_t i = 0; i < nb; ++i) (*buttons)[size_t(i)] = (raw.buttons >> i) & 1 ? 1.0f : 0.0f;
    for (int32_t i = 0; i < nh; ++i) (*hats)[size_t(i)] = raw.hats[i] & 15;
}

void UpdatePad(Gamepad& pad, const HostGamepadRaw& raw) {
    std::vector<float> axes, buttons;
    std::vector<int32_t> hats;
    ReadRaw(raw, &axes, &buttons, &hats);
    const GamepadMapping* m = pad.mapping;
    auto mapped = [&](int32_t entry) {
        return Gamepad_MappedValue(*m, entry, axes.data(), int32_t(axes.size()), buttons.data(),
                                   int32_t(buttons.size()), hats.data(), int32_t(hats.size()));
    };
    if (pad.slot < kGamepadFixedSlots) {
        // Fixed slots present 16 buttons and 4 axes whatever the device has. Without a mapping the
        // raw controls are taken in device order, missing ones stay 0 and extra ones are dropped.
        std::vector<float> b(16, 0), a(4, 0);
        if (m) {
            for (int32_t i = 0; i < 16; ++i) b[size_t(i)] = mapped(kFixedButtonEntries[i]);
            // Vertical sticks read up as positive here; the axis constants negate them back.
            a = {mapped(16), -mapped(19), mapped(22), -mapped(25)};
        } else {
            for (size_t i = 0; i < 16 && i < buttons.size(); ++i) b[i] = buttons[i];
            for (size_t i = 0; i < 4 && i < axes.size(); ++i) a[i] = i % 2 ? -axes[i] : axes[i];
        }
        pad.TakeValues(std::move(b), std::move(a), std::move(hats));
        return;
    }
    if (!m) {
        pad.TakeValues(std::move(buttons), std::move(axes), std::move(hats));
        return;
    }
    std::vector<float> b, a;
    for (int32_t i = 0; i < 16; ++i) b.push_back(mapped(i));
    b.push_back(mapped(kMapEntryBack));
    for (int32_t e : {16, 19, 22, 25}) a.push_back(mapped(e));
    // Raw controls the mapping does not name are appended after the 17 mapped buttons and 4 mapped
    // axes, so they stay reachable. If 11 of 12 raw buttons are used, the remaining one becomes
    // button 17.
    std::vector<bool> usedButton(buttons.size()), usedAxis(axes.size());
    for (const GamepadMappingEntry& e : m->entries) {
        if (e.kind == kMapButton && e.index >= 0 && size_t(e.index) < buttons.size()) usedButton[size_t(e.index)] = true;
        if (e.kind == kMapAxis && e.index >= 0 && size_t(e.index) < axes.size()) usedAxis[size_t(e.index)] = true;
    }
    for (size_t i = 0; i < buttons.size(); ++i)
        if (!usedButton[i]) b.push_back(buttons[i]);
    for (size_t i = 0; i < axes.size(); ++i)
        if (!usedAxis[i]) a.push_back(axes[i]);
    pad.TakeValues(std::move(b), std::move(a), std::vector<int32_t>(hats));
}

}  // namespace

// ---- Gamepad -----------------------------------------------------------------------------------

float Gamepad::ButtonAt(const std::vector<float>& values, int32_t encoded) const {
    if (encoded < 0) return 0;
    if (encoded & kAxisAsButton) {
        const int32_t axis = encoded & ~(kAxisAsButton | kNegativeHalf);
        if (axis >= int32_t(axes.size())) return 0;
        // The address of the list tells which sample is wanted, so callers must pass the member
        // vectors themselves; a copy of previousButtons would read the current axes. TakeValues
        // keeps both axis lists the same length, so one bounds test covers them.
        const float v = &values == &previousButtons ? previousAxes[size_t(axis)] : axes[size_t(axis)];
        // With a dead zone of 0.2, an axis at -0.6 gives 0.6 for the negative half and 0 for the
        // positive one; the value is not rescaled.
        if (encoded & kNegativeHalf) return v < -axisDeadzone ? -v : 0.0f;
        return v > axisDeadzone ? v : 0.0f;
    }
    return encoded < int32_t(values.size()) ? values[size_t(encoded)] : 0.0f;
}

float Gamepad::GetAxisValue(int32_t encoded) const {
    if (encoded < 0) return 0;
    if (encoded & kAxisAsButton) {
        const int32_t b = encoded & ~kAxisAsButton;
        return b < int32_t(buttons.size()) ? buttons[size_t(b)] : 0.0f;
    }
    const float sign = encoded & kNegatedAxis ? -1.0f : 1.0f;
    const int32_t index = encoded & ~kNegatedAxis;
    if (index >= int32_t(axes.size())) return 0;
    float v = axes[size_t(index)];
    const float d = axisDeadzone;
    if (d > 0) {
        // The range outside the dead zone is stretched back to 0..1: with d = 0.2, -0.6 becomes
        // (0.6 - 0.2) / 0.8 = 0.5, then -0.5. A dead zone of 1 skips the division, which would be
        // by zero.
        const float mag = std::fabs(v), s = v < 0 ? -1.0f : 1.0f;
        if (mag < d) v = 0;
        else if (d >= 1) v = s;
        else v = (mag - d) / (1 - d) * s;
    }
    return v * sign;
}

float Gamepad::GetButtonValue(int32_t encoded) const { return ButtonAt(buttons, encoded); }
bool Gamepad::IsButtonDown(int32_t encoded) const {
    // The range test matters when buttonThreshold is 0: a missing button reads as 0, which would
    // otherwise count as down.
    return encoded >= 0 && ButtonAt(buttons, encoded) >= buttonThreshold &&
           ((encoded & kAxisAsButton) || encoded < int32_t(buttons.size()));
}
// Compares the last two samples, so the answer holds until the next poll: with a threshold of 0.5,
// a step from 0.3 to 0.7 counts. ButtonReleased is the mirror case.
bool Gamepad::ButtonPressed(int32_t encoded) const {
    if (encoded < 0 || (!(encoded & kAxisAsButton) && encoded >= int32_t(buttons.size()))) return false;
    return ButtonAt(buttons, encoded) >= buttonThreshold && ButtonAt(previousButtons, encoded) < buttonThreshold;
}
bool Gamepad::ButtonReleased(int32_t encoded) const {
    if (encoded < 0 || (!(encoded & kAxisAsButton) && encoded >= int32_t(buttons.size()))) return false;
    return ButtonAt(buttons, encoded) < buttonThreshold && ButtonAt(previousButtons, encoded) >= buttonThreshold;
}
int32_t Gamepad::HatValue(int32_t hat) const {
    return hat >= 0 && hat < int32_t(hats.size()) ? hats[size_t(hat)] : 0;
}
void Gamepad::SetVibration(float left, float right) {
    // NaN is replaced first because std::clamp would let it through. The levels are only stored;
    // Gamepad_Poll sends them to the motors.
    vibrationLeft = std::clamp(std::isnan(left) ? 0.0f : left, 0.0f, 1.0f);
    vibrationRight = std::clamp(std::isnan(right) ? 0.0f : right, 0.0f, 1.0f);
}
void Gamepad::DropMapping() {
    // Mappings found by GUID are not owned and must not be deleted here; one given through
    // SetOwnedMapping is.
    if (ownsMapping) delete mapping;
    mapping = nullptr;
    ownsMapping = false;
}
void Gamepad::SetOwnedMapping(GamepadMapping* owned) {
    // The old mapping goes first, so owned must not be the one already held.
    DropMapping();
    mapping = owned;
    ownsMapping = owned != nullptr;
}
void Gamepad::SetGuid(const std::string& text) {
    DropMapping();
    guid = text;
    mapping = Gamepad_FindMapping(text);
    if (!mapping) Console_Output("No gamepad mapping found for GUID %s\n", text.c_str());
}
void Gamepad::TakeValues(std::vector<float> newButtons, std::vector<float> newAxes, std::vector<int32_t> newHats) {
    // Resizing keeps the previous values aligned with the new layout.
    previousButtons = std::move(buttons);
    previousAxes = std::move(axes);
    previousHats = std::move(hats);
    previousButtons.resize(newButtons.size(), 0);
    previousAxes.resize(newAxes.size(), 0);
    previousHats.resize(newHats.size(), 0);
    buttons = std::move(newButtons);
    axes = std::move(newAxes);
    hats = std::move(newHats);
}

// ---- Slots -------------------------------------------------------------------------------------

void Gamepad_Init() {
    Gamepad_Shutdown();
    // Without the second device family only the first four slots exist.
    const int32_t count = g_Switches.noDirectInput ? kGamepadFixedSlots : kGamepadSlots;
    Runner_StartupConsole()->Output("Attempting to set gamepadcount to %d\n", count);
    for (int32_t i = 0; i < count; ++i) {
        g_Slots.push_back(std::make_unique<Gamepad>());
        g_Slots.back()->slot = i;
    }
}

void Gamepad_Shutdown() { g_Slots.clear(); }

int32_t Gamepad_SlotCount() { return int32_t(g_Slots.size()); }
Gamepad* Gamepad_Slot(int32_t slot) {
    return slot >= 0 && slot < int32_t(g_Slots.size()) ? g_Slots[size_t(slot)].get() : nullptr;
}

int32_t Gamepad_CountAnswering(GamepadButtonTest test, int32_t slots, int32_t constant) {
    int32_t count = 0;
    const size_t end = std::min(size_t(std::max(slots, 0)), g_Slots.size());
    for (size_t slot = 0; slot < end; ++slot)
        if (const Gamepad* pad = g_Slots[slot].get()) count += Gamepad_TestButton(test, *pad, constant);
    return count;
}

void Gamepad_SetEventPoster(GamepadEventPoster poster) { s_eventPoster = poster; }

void Gamepad_SetConnected(Gamepad* pad, bool state) {
    // The early return gives one event per change, so Gamepad_Poll can call this for a present pad
    // each time.
    if (!pad || pad->connected == state) return;
    pad->connected = state;
    if (s_eventPoster) s_eventPoster(pad->slot, state);
    if (!state) {
        // Both samples are zeroed, so losing a pad with a button held does not read as a release
        // afterwards.
        std::fill(pad->buttons.begin(), pad->buttons.end(), 0.0f);
        std::fill(pad->previousButtons.begin(), pad->previousButtons.end(), 0.0f);
        std::fill(pad->axes.begin(), pad->axes.end(), 0.0f);
        std::fill(pad->previousAxes.begin(), pad->previousAxes.end(), 0.0f);
        std::fill(pad->hats.begin(), pad->hats.end(), 0);
        std::fill(pad->previousHats.begin(), pad->previousHats.end(), 0);
    }
}

void Gamepad_PostDiscoveredEvents() {
    for (auto& pad : g_Slots) {
        if (!pad->connected) continue;
        // Clearing the field directly skips the lost event and keeps the values; the call then
        // sees a change and posts the discovered event again.
        pad->connected = false;
        Gamepad_SetConnected(pad.get(), true);
    }
}

void Gamepad_Poll() {
    IHostSystem* host = Host();
    if (!host) return;
    // One record for every slot: a host that answers writes it whole, and most slots hold no pad.
    HostGamepadRaw raw;
    for (auto& slot : g_Slots) {
        Gamepad* pad = slot.get();
        // raw is read only after the host answered, because otherwise it could still hold the
        // previous slot's pad.
        const bool present = host->GamepadRaw(pad->slot, &raw) && raw.connected;
        if (!present) {
            if (pad->connected) {
                pad->description.clear();
                // Zeroing the sent levels makes a vibration that is still set go out again when a
                // pad returns.
                pad->sentLeft = pad->sentRight = 0;
                Gamepad_SetConnected(pad, false);
            }
            continue;
        }
        // The lookup runs only on a new connection or a different GUID, which lets a mapping set
        // through SetOwnedMapping last between polls.
        if (!pad->connected || pad->guid != raw.guid) {
            pad->SetGuid(raw.guid);
            pad->description = pad->mapping ? pad->mapping->name : raw.name;
        }
        UpdatePad(*pad, raw);
        Gamepad_SetConnected(pad, true);
        // Motors keep their level until told otherwise: send only changes.
        if (pad->vibrationLeft != pad->sentLeft || pad->vibrationRight != pad->sentRight) {
            host->SetGamepadRumble(pad->slot, pad->vibrationLeft, pad->vibrationRight);
            pad->sentLeft = pad->vibrationLeft;
            pad->sentRight = pad->vibrationRight;
        }
    }
}

int32_t Gamepad_MapButtonConstant(int32_t slot, int32_t constant) {
    if (constant < 32768) return constant;
    if (slot < kGamepadFixedSlots) {
        // Constant 32769 gives 12 on the fixed slots and 0 on the later ones, face button 1 in
        // either layout. Numbers above the 16 constants give 0 here but come back unchanged on the
        // later slots.
        const int32_t i = constant - kFirstButtonConstant;
        return i >= 0 && i < 16 ? kFixedButtonOfConstant[i] : 0;
    }
    const int32_t i = constant - kFirstButtonConstant;
    return i >= 0 && i < 16 ? i : constant;
}

bool Gamepad_TestButton(GamepadButtonTest test, const Gamepad& pad, int32_t constant) {
    const int32_t button = Gamepad_MapButtonConstant(pad.slot, constant);
    switch (test) {
        case GamepadButtonTest::Down: return pad.IsButtonDown(button);
        case GamepadButtonTest::Pressed: return pad.ButtonPressed(button);
        case GamepadButtonTest::Released: return pad.ButtonReleased(button);
    }
    return false;
}

int32_t Gamepad_MapAxisConstant(int32_t slot, int32_t constant) {
    if (constant < 32768) return constant;
    const int32_t i = constant - kFirstAxisConstant;
    if (slot < kGamepadFixedSlots) {
        if (constant < kFirstAxisConstant || constant > kLastAxisConstant) return 0;
        // Odd axes are stored negated on these slots, so they are marked for negating back: 32786
        // gives 1 | 32768, and a raw -0.5, stored as 0.5, reads as -0.5 again with no dead zone.
        // Later slots store them as they come and need no mark.
        return i % 2 ? (i | kNegatedAxis) : i;
    }
    return i >= 0 && i < 4 ? i : constant;
}
