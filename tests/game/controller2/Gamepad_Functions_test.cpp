// The gamepad functions: the lowest held code against the binding order, the d-pad scan, the
// position carried from pad to pad, and the caller's variables they leave behind.
#include "ControllerTools.h"
#include "IO_Gamepad.h"

#include <gtest/gtest.h>

namespace {
constexpr uint64_t kA = 1u << 0, kStart = 1u << 7;
constexpr uint8_t kHatRight = 2, kHatLeft = 8;

struct Caller {
    ControllerWorld world{false};
    CInstance* self = nullptr;
    Caller() {
        if (world->Boot()) self = world->Create(0, 0, "obj_controller");
    }
    template <class F>
    Value Call(F body) { return AsCaller(self, body); }
    Value Own(const txl::VariableName& name) { return world->Get(self, name); }
};
}  // namespace

// Face button 1 and start held: the lowest code for the any-scan, start for the binding order.
TEST(GamepadFunctions, AnyButtonTakesTheLowestCodeTheBindingOrderItsOwn) {
    Caller c;
    ASSERT_TRUE(c.self) << c.world->Log();
    PlugPad(0, kA | kStart);
    c.world->Step(1);
    EXPECT_EQ(c.Call([] { return scr::gamepad_button_check_any(0); }).Real(), 32769);
    EXPECT_EQ(c.Call([] { return scr::gamepad_key(); }).Real(), 32778);
    EXPECT_EQ(c.Own(v::button).Real(), 32778);
    EXPECT_EQ(c.Own(v::check).Real(), 4);
    EXPECT_EQ(c.Own(v::i).Real(), bi::gamepad_get_device_count().Real());
}

// The d-pad scan stops before right; left is found.
TEST(GamepadFunctions, TheDpadScanLeavesOutRight) {
    Caller c;
    ASSERT_TRUE(c.self) << c.world->Log();
    PlugPad(0, 0, kHatRight);
    c.world->Step(1);
    EXPECT_TRUE(c.Call([] { return scr::gamepad_button_check_pressed_dpad(0); }) == false);
    PlugPad(0, 0, kHatLeft);
    c.world->Step(1);
    EXPECT_EQ(c.Call([] { return scr::gamepad_button_check_pressed_dpad(0); }).Real(), 32783);
}

// A button held only on the first of two pads still decides; one idle pad gives d-pad up; no pad
// gives undefined and no connection.
TEST(GamepadFunctions, TheBindingButtonCarriesFromPadToPad) {
    Caller c;
    ASSERT_TRUE(c.self) << c.world->Log();
    EXPECT_TRUE(c.Call([] { return scr::gamepad_key(); }).IsUndefined());
    EXPECT_TRUE(c.Call([] { return scr::gamepad_check_all(); }) == false);
    PlugPad(0, kStart);
    PlugPad(1, 0);
    c.world->Step(1);
    EXPECT_TRUE(c.Call([] { return scr::gamepad_check_all(); }) == true);
    EXPECT_EQ(c.Call([] { return scr::gamepad_key(); }).Real(), 32778);
    UnplugPad(0);
    c.world->Step(1);
    EXPECT_EQ(c.Call([] { return scr::gamepad_key(); }).Real(), 32781);
}

// Every slot's motors take the strengths, pad or no pad, and the counter is left at the slot count.
TEST(GamepadFunctions, VibrationReachesEverySlot) {
    Caller c;
    ASSERT_TRUE(c.self) << c.world->Log();
    PlugPad(1, 0);
    c.world->Step(1);
    c.Call([] { return scr::input_vibration({0.25, 0.75}); });
    EXPECT_EQ(c.Own(v::i).Real(), bi::gamepad_get_device_count().Real());
    for (int32_t slot = 0; slot < Gamepad_SlotCount(); ++slot) {
        EXPECT_EQ(Gamepad_Slot(slot)->vibrationLeft, 0.25f) << slot;
        EXPECT_EQ(Gamepad_Slot(slot)->vibrationRight, 0.75f) << slot;
    }
    c.Call([] { return scr::input_vibration({0, 0}); });
    for (int32_t slot = 0; slot < Gamepad_SlotCount(); ++slot) EXPECT_EQ(Gamepad_Slot(slot)->vibrationLeft, 0.0f) << slot;
}
