// Gamepad slots: each holds a pad's current and previous button, axis and hat values, its dead
// zone and button threshold, its vibration and its mapping. The host reports raw devices; slots
// 0-3 present a mapped pad in the fixed layout of the first four pads, slots 4-11 in the
// standard mapped layout followed by the raw controls the mapping leaves unused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GamepadMapping;

constexpr int32_t kGamepadSlots = 12;
constexpr int32_t kGamepadFixedSlots = 4;
constexpr int32_t kGamepadConnectEvent = 75;

// Connect and lose reach the asynchronous event list through this (the input events install it);
// without one they are not reported.
using GamepadEventPoster = void (*)(int32_t slot, bool connected);
void Gamepad_SetEventPoster(GamepadEventPoster poster);
// Installs the poster that sends event 75 with "event_type" ("gamepad discovered" or "gamepad
// lost") and "pad_index" (with the input events, which stand above the event list).
void Gamepad_InstallEventPoster();

struct Gamepad {
    int32_t slot = -1;
    bool connected = false;
    std::vector<float> buttons, previousButtons;
    std::vector<float> axes, previousAxes;
    std::vector<int32_t> hats, previousHats;
    const GamepadMapping* mapping = nullptr;
    bool ownsMapping = false;
    std::string guid;
    float buttonThreshold = 0.5f;
    float axisDeadzone = 0.0f;
    float vibrationLeft = 0, vibrationRight = 0;
    float sentLeft = 0, sentRight = 0;  // what the host's motors were last given
    std::string description;

    ~Gamepad() { DropMapping(); }
    int32_t ButtonCount() const { return connected ? int32_t(buttons.size()) : 0; }
    int32_t AxisCount() const { return connected ? int32_t(axes.size()) : 0; }
    int32_t HatCount() const { return connected ? int32_t(hats.size()) : 0; }
    float GetAxisValue(int32_t encoded) const;
    float GetButtonValue(int32_t encoded) const;
    bool IsButtonDown(int32_t encoded) const;
    bool ButtonPressed(int32_t encoded) const;
    bool ButtonReleased(int32_t encoded) const;
    int32_t HatValue(int32_t hat) const;
    void SetVibration(float left, float right);
    void SetGuid(const std::string& text);
    void SetOwnedMapping(GamepadMapping* owned);  // null drops the mapping
    void DropMapping();
    // New values: the old current ones become the previous ones.
    void TakeValues(std::vector<float> newButtons, std::vector<float> newAxes, std::vector<int32_t> newHats);

private:
    float ButtonAt(const std::vector<float>& values, int32_t encoded) const;
};

void Gamepad_Init();
int32_t Gamepad_SlotCount();
Gamepad* Gamepad_Slot(int32_t slot);  // null out of range
void Gamepad_SetConnected(Gamepad* pad, bool state);  // posts the discovered / lost event
void Gamepad_Poll();  // the input phase: reads every host pad once
int32_t Gamepad_MapButtonConstant(int32_t slot, int32_t constant);
// The three button tests of the built-ins (gamepad_button_check, _pressed, _released) on a pad,
// the button constant mapped for its slot first.
enum class GamepadButtonTest { Down, Pressed, Released };
bool Gamepad_TestButton(GamepadButtonTest test, const Gamepad& pad, int32_t constant);
// How many of the slots below `slots` have a pad that answers the test.
int32_t Gamepad_CountAnswering(GamepadButtonTest test, int32_t slots, int32_t constant);
int32_t Gamepad_MapAxisConstant(int32_t slot, int32_t constant);
