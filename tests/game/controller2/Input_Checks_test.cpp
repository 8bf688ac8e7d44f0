// The input checks: the bound key plus one per pad that holds the bound button, the caller's `i`
// left at the slot count, and a rebinding seen by the very next call.
#include "ControllerTools.h"
#include "IO_Main.h"
#include "Names.h"
#include "Facade.h"
#include "Facade_Input.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr int kJump = 4, kDown = 1, kUp = 0;
constexpr int kSpace = 32, kDownArrow = 40;

// The key is down for the checks that follow (the pads are polled by the step).
void Hold(int key) {
    IO_PostKeyDown(key, false);
    IO_MergePostedInput();
}

// The game's bindings as Game Start leaves them with no settings file.
void DefaultBindings(GameWorld& world, CInstance* controller) { world.RunEvent(controller, 7, 2); }
}  // namespace

TEST(InputChecks, CountTheKeyAndEveryPadHoldingTheButton) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* controller = world->Create(0, 0, "obj_controller");
    DefaultBindings(*world, controller);
    PlugPad(0, 1u << 0);  // face button 1: the Jump button
    PlugPad(2, 1u << 0);
    world->Step(1);
    Hold(kSpace);
    txl::Instance{controller}[v::i] = 7;
    EXPECT_EQ(AsCaller(controller, [] { return scr::input_check(kJump); }).Real(), 3);
    // The counter is the caller's own variable, left at the number of pad slots.
    EXPECT_EQ(world->Get(controller, v::i).Real(), bi::gamepad_get_device_count().Real());
    PlugPad(0, 0);
    PlugPad(2, 0);
    world->Step(1);
    Hold(kSpace);
    EXPECT_EQ(AsCaller(controller, [] { return scr::input_check(kJump); }).Real(), 1);
    // Down on the key and Up on a pad cancel out in a menu that moves by their difference.
    PlugPad(1, 1u << 0);
    G[v::button][kUp] = 32769;
    world->Step(1);
    Hold(kDownArrow);
    Hold(kSpace);
    EXPECT_EQ(AsCaller(controller, [] { return scr::input_check(kDown) - scr::input_check(kUp); }).Real(), 0);
    // A rebinding is seen by the very next call: the pad still holds Jump, the key no longer counts.
    EXPECT_EQ(AsCaller(controller, [] { return scr::input_check(kJump); }).Real(), 2);
    G[v::key][kJump] = 90;
    EXPECT_EQ(AsCaller(controller, [] { return scr::input_check(kJump); }).Real(), 1);
}

// The pad helpers answer as the built-ins they stand for, slot by slot and counted: pads that hold,
// press and release the button, a slot with no pad whose threshold of 0 still answers nothing, a
// slot past the table, buttons the pads lack, a button given as text and another pad built-in
// (both through the built-in's own call).
TEST(InputChecks, PadHelpersAnswerAsTheirBuiltIns) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* controller = world->Create(0, 0, "obj_controller");
    constexpr uint64_t kFace1 = 1u << 0;
    PlugPad(0, kFace1);
    PlugPad(1, kFace1);
    world->Step(1);
    PlugPad(1, 0);  // released; slot 0 holds, slot 2 presses
    PlugPad(2, kFace1);
    world->Step(1);
    bi::gamepad_set_button_threshold({5, 0});
    txl::Builtin* const tests[] = {&bi::gamepad_button_check, &bi::gamepad_button_check_pressed,
                                   &bi::gamepad_button_check_released, &bi::gamepad_button_value};
    const Value buttons[] = {32769, 32770, 0, -1, 5000, "32769"};
    AsCaller(controller, [&] {
        for (txl::Builtin* test : tests)
            for (size_t b = 0; b < std::size(buttons); ++b) {
                const Value& button = buttons[b];
                for (const double slot : {-1.0, 0.0, 1.0, 2.0, 5.0, 11.0, 12.0, 2.5})
                    EXPECT_EQ(txl::PadButtonAnswers(*test, slot, button), (*test)({slot, button}).Truthy())
                        << test->name << " slot " << slot << " button " << b;
                for (const double slots : {-3.0, 0.0, 1.0, 2.5, 12.0, 40.0, std::nan("")}) {
                    int32_t answering = 0;
                    for (double slot = 0; slot < slots; ++slot) answering += (*test)({slot, button}).Truthy();
                    EXPECT_EQ(txl::PadsAnswering(*test, slots, button), answering)
                        << test->name << " slots " << slots << " button " << b;
                }
            }
        return Value();
    });
    // The pads do answer: the table above is not all false.
    EXPECT_EQ(AsCaller(controller, [] { return Value(txl::PadsAnswering(bi::gamepad_button_check, 12, 32769)); }).Real(), 2);
    EXPECT_TRUE(AsCaller(controller, [] { return Value(txl::PadButtonAnswers(bi::gamepad_button_check_released, 1, 32769)); }) == true);
}
