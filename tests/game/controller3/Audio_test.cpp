// The controller's sound events and the gamepad rescan: the fades chosen by `adapt`, fresh
// low-pass filters on both channels, the slide into and out of water with its timer, and the
// notices shown only when a pad comes or goes.
#include "Controller3Tools.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {
constexpr int kAsyncSystem = 75;
constexpr int kPadLost = 5803, kPadConnected = 5802;

constexpr int kShortSecond = 10;

double TimerFlag(GameWorld& world) {
    const Value timer = kInstanceFind({world.ObjectIndex("obj_controller_timer"), 0});
    double flag = -1;
    txl::Instance self{nullptr};
    TXL_WITH(timer) flag = kArrayGet({self[v::stop], 0}).Real();
    return flag;
}
}  // namespace

TEST(ControllerAudio, FadesFollowAdapt) {
    struct Row {
        int event;  // 3 music, 7 ambience
        double adapt;
        bool dialog;
        double before, destination;
    } const rows[] = {
        {3, 0, false, 0.3, 1}, {3, 0, true, 0.3, 0.5}, {3, 1, false, 0.3, 0}, {3, 2, false, 0.3, 0.5},
        {3, 3, false, 0.2, 1}, {3, 4, false, 0.3, 0.3}, {7, 1, false, 0.3, 0}, {7, 3, false, 0.2, 1},
    };
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* controller = MakeController(*world);
    txl::Instance{controller}.alarm[4] = -1;
    for (const Row& r : rows) {
        const txl::VariableName& factor = r.event == 3 ? v::music_fade : v::ambient_fade;
        const txl::VariableName& untouched = r.event == 3 ? v::ambient_fade : v::music_fade;
        // An open box; its own turn-down one step in is not this row's fade.
        if (r.dialog) world->Create(0, 0, "obj_dialog_text")->SetAlarm(0, -1);
        txl::Instance{controller}[factor] = r.before;
        txl::Instance{controller}[untouched] = 1;
        txl::Instance{controller}[v::adapt] = r.adapt;
        // The fade lasts a second: the room speed when it starts (the Step sets it back to 60).
        txl::SetBuiltinGlobal(v::room_speed, kShortSecond);
        UserEvent(*world, controller, r.event);
        world->Step(1);
        const double early = world->Get(controller, factor).Real();
        world->Step(kShortSecond - 2);
        const double late = world->Get(controller, factor).Real();
        world->Step(2);
        EXPECT_NEAR(world->Get(controller, factor).Real(), r.destination, 1e-9) << r.event << " " << r.adapt;
        EXPECT_EQ(world->Get(controller, untouched).Real(), 1) << r.event << " " << r.adapt;
        // Adapt 0 to 2 start from a fixed value, adapt 3 from where the factor stood.
        const double start = r.adapt == 0 ? 0 : r.adapt <= 2 ? 1 : r.before;
        if (r.adapt <= 3) {
            EXPECT_NEAR(early, start, 1e-9) << r.event << " " << r.adapt;
            EXPECT_NE(late, r.destination) << r.event << " " << r.adapt;
        }
        bi::instance_destroy(world->ObjectIndex("obj_dialog_text"));
    }
}

TEST(ControllerAudio, FiltersAreRebuiltOnlyWithTheEffectsOption) {
    ControllerWorld world(true);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* controller = MakeController(*world);
    void* module = dlopen((world.Folder() / "libfmodtxs.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    auto effect = reinterpret_cast<double (*)(double, double)>(dlsym(module, "FMODTXS_Test_EffectState"));
    txl::Instance{controller}[v::swimming] = 0.25;
    const double before = world->Global(v::effect).Real(), beforeAmbient = world->Global(v::effect_a).Real();
    UserEvent(*world, controller, 4);
    const double music = world->Global(v::effect).Real(), ambience = world->Global(v::effect_a).Real();
    EXPECT_NE(music, before);
    EXPECT_NE(ambience, beforeAmbient);
    EXPECT_EQ(effect(before, -1), -1);  // every earlier effect is gone
    EXPECT_EQ(effect(music, -1), world->Global(v::channel).Real());
    EXPECT_EQ(effect(ambience, -1), world->Global(v::achannel).Real());
    EXPECT_NEAR(effect(music, 0), 0.25 * 65535, 1e-6);
    EXPECT_NEAR(effect(ambience, 0), 0.25 * 65535, 1e-6);
    // With the option off the filters in place stay as they are.
    G[v::sfx] = false;
    txl::Instance{controller}[v::swimming] = 1;
    UserEvent(*world, controller, 4);
    EXPECT_EQ(world->Global(v::effect).Real(), music);
    EXPECT_EQ(effect(music, -1), world->Global(v::channel).Real());
    EXPECT_NEAR(effect(music, 0), 0.25 * 65535, 1e-6);
    dlclose(module);
}

TEST(ControllerAudio, TheSlideHoldsTheTimerUntilItsAlarm) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* controller = MakeController(*world);
    txl::Instance{controller}.alarm[4] = -1;
    world->Step(1);  // the Step makes the timer
    const double muffled = 0.015625;
    const struct {
        double route;
        double end;
    } rows[] = {{0, muffled}, {1, 1}, {2, 1}};
    for (const auto& r : rows) {
        txl::Instance{controller}[v::s_route] = r.route;
        UserEvent(*world, controller, 5);
        const bool slides = r.route != 2;
        EXPECT_EQ(TimerFlag(*world), slides ? 0 : 1) << r.route;
        world->Step(30);
        EXPECT_EQ(TimerFlag(*world), slides ? 0 : 1) << r.route;
        world->Step(1);
        EXPECT_EQ(TimerFlag(*world), 1) << r.route;
        EXPECT_NEAR(world->Get(controller, v::swimming).Real(), r.end, 1e-9) << r.route;
    }
}

TEST(ControllerAudio, APadNoticeOnlyWhenThePadComesOrGoes) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* controller = MakeController(*world);
    txl::Instance{controller}.alarm[4] = -1;
    auto rescan = [&] { world->RunEvent(controller, kEventOther, kAsyncSystem); };
    auto notices = [&] { return CountOf(*world, "obj_gamepad_notification"); };
    // In the start-up room the state follows the pad, without a notice.
    PlugPad(0, 0);
    world->Step(1);
    txl::Instance{controller}[v::gamepad_input] = 3;
    rescan();
    EXPECT_EQ(world->Get(controller, v::gamepad_input).Real(), 0);
    EXPECT_TRUE(world->Global(v::gamepad).Truthy());
    EXPECT_EQ(world->Get(controller, v::gamepad_check).Real(), 1);
    EXPECT_FALSE(world->Global(v::show_keys).Truthy());
    EXPECT_EQ(notices(), 0);
    bi::room_goto(1);
    world->Step(1);
    // Losing the pad elsewhere shows the lost-pad notice and gives the keyboard prompts back.
    UnplugPad(0);
    world->Step(1);
    rescan();
    rescan();
    EXPECT_EQ(notices(), 1);
    EXPECT_EQ(SpriteOf(kInstanceFind({world->ObjectIndex("obj_gamepad_notification"), 0})), kPadLost);
    EXPECT_TRUE(world->Global(v::show_keys).Truthy());
    EXPECT_EQ(world->Get(controller, v::gamepad_check).Real(), 0);
    bi::instance_destroy(world->ObjectIndex("obj_gamepad_notification"));
    // A pad again: one notice with its own picture, however many notifications arrive.
    PlugPad(1, 0);
    world->Step(1);
    rescan();
    rescan();
    EXPECT_EQ(notices(), 1);
    EXPECT_EQ(SpriteOf(kInstanceFind({world->ObjectIndex("obj_gamepad_notification"), 0})), kPadConnected);
    EXPECT_FALSE(world->Global(v::show_keys).Truthy());
}
