// The input checks: the bound key plus one per pad that holds the bound button, the caller's `i`
// left at the slot count, and a rebinding seen by the very next call.
#include "ControllerTools.h"
#include "IO_Main.h"
#include "Names.h"
#include "Facade.h"

#include <gtest/gtest.h>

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
