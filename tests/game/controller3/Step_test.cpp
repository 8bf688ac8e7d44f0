// The controller's Step and its Alt keys: the stick as the bound direction keys, the test mode's
// filter tuning, the volumes, the timer's upkeep, the motors, the window size for the display mode,
// the prompt device, one exit menu on a close request, Alt+R and Alt+T.
#include "Controller3Tools.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

namespace {
constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3;
constexpr int kCloseCommand = 61536;
constexpr int kTestModeOn = 5804, kTestModeOff = 5805;

// The wired pad with its left stick at (x, y), raw values of -32767 to 32767; the next step polls it.
void Stick(int16_t x, int16_t y, uint8_t hat = 0) {
    HostGamepadRaw raw = PadState(0, hat);
    raw.axes[0] = x;
    raw.axes[1] = y;
    static_cast<HostSystem_Headless*>(Host())->SetGamepad(0, raw);
}

double Flag(GameWorld& world, CInstance* controller, int index) {
    return kArrayGet({world.Get(controller, v::leftstick), index}).Real();
}
}  // namespace

TEST(ControllerStep, TheStickPressesAndReleasesTheBoundKeys) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* controller = MakeController(*world);
    G[v::gamepad] = true;
    // Just past half way presses; the flags hold the key down until the axis is back inside.
    const int16_t half = 16384, inside = 16383;
    struct Row {
        int16_t x, y;
        double up, down, left, right;  // the flags after the step
        bool upKey, downKey, leftKey, rightKey;  // the bound keys held one step later
    } const rows[] = {
        {0, int16_t(-half), 1, 0, 0, 0, true, false, false, false},         // up
        {0, int16_t(-inside), 0, 0, 0, 0, false, false, false, false},      // back inside: released
        {int16_t(-half), half, 0, 1, 1, 0, false, true, true, false},       // down-left: both at once
        {int16_t(-half), inside, 0, 0, 1, 0, false, false, true, false},    // down released, left held
        {int16_t(-half), 32767, 0, 1, 1, 0, false, true, true, false},      // left is pressed only once
        {half, 0, 0, 0, 0, 1, false, false, false, true},
    };
    for (size_t row = 0; row < std::size(rows); ++row) {
        const Row& r = rows[row];
        Stick(r.x, r.y);
        world->Step(1);
        EXPECT_EQ(Flag(*world, controller, kUp), r.up) << row;
        EXPECT_EQ(Flag(*world, controller, kDown), r.down) << row;
        EXPECT_EQ(Flag(*world, controller, kLeft), r.left) << row;
        EXPECT_EQ(Flag(*world, controller, kRight), r.right) << row;
        world->Step(1);
        const int keys[4] = {38, 40, 37, 39};
        const bool held[4] = {r.upKey, r.downKey, r.leftKey, r.rightKey};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(kKeyboardCheck(keys[k]).Truthy(), held[k]) << row << " key " << k;
    }
    EXPECT_TRUE(world->Global(v::stick).Truthy());
    // No pad (or the analog option off): the stick maps nothing and the flags keep their values.
    G[v::analog] = false;
    Stick(0, int16_t(-half));
    world->Step(1);
    EXPECT_EQ(Flag(*world, controller, kUp), 0);
    EXPECT_EQ(Flag(*world, controller, kRight), 1);
}

TEST(ControllerStep, DpadPressHandsThePromptsBackToTheKeyboard) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    MakeController(*world);
    G[v::gamepad] = true;
    G[v::show_keys] = true;
    Stick(0, int16_t(-16384));
    world->Step(1);
    EXPECT_TRUE(world->Global(v::stick).Truthy());
    // While the stick leads, a key press does not bring the keyboard prompts back.
    G[v::show_keys] = false;
    PostKey(65, true);
    world->Step(1);
    EXPECT_FALSE(world->Global(v::show_keys).Truthy());
    // A d-pad press hands the lead back; then any key gives the keyboard prompts.
    Stick(0, 0, 1);
    world->Step(1);
    EXPECT_FALSE(world->Global(v::stick).Truthy());
    PostKey(65, false);
    PostKey(66, true);
    world->Step(1);
    EXPECT_TRUE(world->Global(v::show_keys).Truthy());
}

TEST(ControllerStep, TestModeTunesTheFilterWithTheMouse) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* controller = MakeController(*world);
    txl::Instance{controller}[v::algorithm] = 7;
    IO_PostMouseDown(4, 0, 0);
    world->Step(1);
    IO_PostMouseUp(4, 0, 0);
    IO_PostWheelUp();
    world->Step(1);
    // Not in test mode: nothing changes.
    EXPECT_EQ(world->Get(controller, v::algorithm).Real(), 7);
    EXPECT_EQ(world->Get(controller, v::steps).Real(), 9);
    G[v::testmode] = true;
    IO_PostMouseDown(4, 0, 0);
    world->Step(1);
    IO_PostMouseUp(4, 0, 0);
    IO_PostWheelUp();
    world->Step(1);
    EXPECT_EQ(world->Get(controller, v::algorithm).Real(), 0);  // 7 + 1 wraps
    EXPECT_EQ(world->Get(controller, v::steps).Real(), 10);
    IO_PostMouseDown(5, 0, 0);
    world->Step(1);
    IO_PostMouseUp(5, 0, 0);
    world->Step(1);
    EXPECT_EQ(world->Get(controller, v::algorithm).Real(), -1);  // the remainder keeps the sign
}

TEST(ControllerStep, TheMotorsRunDownAndTheTimerIsKept) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    MakeController(*world);
    G[v::vib_val] = 0.1;
    const double expected[] = {0.1 - 0.07, 0.1 - 0.07 - 0.07, 0.1 - 0.07 - 0.07};
    for (double e : expected) {
        world->Step(1);
        EXPECT_NEAR(world->Global(v::vib_val).Real(), e, 1e-12);
    }
    EXPECT_EQ(CountOf(*world, "obj_controller_timer"), 1);
    bi::instance_destroy(world->ObjectIndex("obj_controller_timer"));
    world->Step(1);
    EXPECT_EQ(CountOf(*world, "obj_controller_timer"), 1);
    world->Step(1);
    EXPECT_EQ(CountOf(*world, "obj_controller_timer"), 1);
}

TEST(ControllerStep, TheWindowFollowsTheSizeAndTheMode) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* controller = MakeController(*world);
    struct Row {
        double filter;
        bool fullscreen;
        double width, height, scale;
    } const rows[] = {{1, false, 640, 480, 0.5}, {0, false, 320, 240, 1}, {1, true, 320, 240, 1}};
    for (const Row& r : rows) {
        txl::Instance{controller}[v::filter] = r.filter;
        txl::Instance{controller}[v::fullscreen] = r.fullscreen;
        txl::Instance{controller}[v::wide] = 3;
        world->RunEvent(controller, 3, 0);  // the Step alone
        EXPECT_EQ(kWindowWidth().Real(), r.width) << r.filter << r.fullscreen;
        EXPECT_EQ(kWindowHeight().Real(), r.height) << r.filter << r.fullscreen;
        EXPECT_EQ(world->Get(controller, v::scale).Real(), r.scale) << r.filter << r.fullscreen;
        EXPECT_EQ(world->Get(controller, v::wide).Real(), 0.25) << r.filter << r.fullscreen;
    }
}

TEST(ControllerStep, TheVolumesGoToTheChannelsAndTheEngine) {
    ControllerWorld world(true);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* controller = MakeController(*world);
    ASSERT_TRUE(world->Global(v::work).Truthy());
    void* module = dlopen((world.Folder() / "libfmodtxs.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    auto channel = reinterpret_cast<double (*)(double, double)>(dlsym(module, "FMODTXS_Test_ChannelState"));
    G[v::ambient_volume] = 0.6;
    G[v::pitch] = 1.5;
    G[v::sound_volume] = 0.25;
    txl::Instance{controller}[v::ambient_fade] = 0.5;
    world->Step(1);
    EXPECT_NEAR(channel(world->Global(v::channel).Real(), 1), 0.8, 1e-6);  // music at most at 0.8
    EXPECT_NEAR(channel(world->Global(v::channel).Real(), 2), 1.5, 1e-6);
    EXPECT_NEAR(channel(world->Global(v::achannel).Real(), 1), 0.3, 1e-6);
    EXPECT_NEAR(kMasterGain(0).Real(), 0.25, 1e-6);
    dlclose(module);
}

TEST(ControllerStep, ACloseRequestOpensOneExitMenu) {
    ControllerWorld world(true);
    ASSERT_TRUE(world->Boot()) << world->Log();
    MakeController(*world);
    world->Step(1);
    EXPECT_EQ(CountOf(*world, "obj_exitmenu"), 0);
    // While the intro card is up, a close request does nothing.
    CInstance* card = world->Create(0, 0, "obj_tavrostart");
    scr::window_command_run(kCloseCommand);
    world->Step(1);
    EXPECT_EQ(CountOf(*world, "obj_exitmenu"), 0);
    bi::instance_destroy(Id(card));
    scr::window_command_run(kCloseCommand);
    world->Step(1);
    EXPECT_EQ(CountOf(*world, "obj_exitmenu"), 1);
    EXPECT_TRUE(bi::audio_is_playing(83).Truthy());
    bi::audio_stop_sound(83);
    // A second request plays the sound again but makes no second menu.
    scr::window_command_run(kCloseCommand);
    world->Step(1);
    EXPECT_EQ(CountOf(*world, "obj_exitmenu"), 1);
    EXPECT_TRUE(bi::audio_is_playing(83).Truthy());
}

namespace {
// Alt and the key go down for one step and up for the next.
void AltPress(GameWorld& world, int key) {
    PostKey(18, true);
    PostKey(key, true);
    world.Step(1);
    PostKey(key, false);
    PostKey(18, false);
    world.Step(1);
}
}  // namespace

TEST(ControllerStep, AltKeysRestartAndSwitchTheTestMode) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    MakeController(*world);
    auto press = [&](int key) { AltPress(*world, key); };
    world->Step(1);
    // In the start-up room Alt+T only switches the test mode.
    press(84);
    EXPECT_TRUE(world->Global(v::testmode).Truthy());
    EXPECT_EQ(CountOf(*world, "obj_gamepad_notification"), 0);
    // Alt+R goes to the room after the start-up room, with the game state made afresh.
    txl::SetBuiltinGlobal(v::lives, 99);
    press(82);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), 1);
    EXPECT_EQ(txl::BuiltinGlobal(v::lives).Real(), 5);
    // Elsewhere the switch shows its notice.
    const struct {
        bool testmode;
        int sprite;
    } expected[] = {{false, kTestModeOff}, {true, kTestModeOn}};
    for (const auto& e : expected) {
        bi::instance_destroy(world->ObjectIndex("obj_gamepad_notification"));
        PostKey(18, true);
        PostKey(84, true);
        world->Step(1);
        EXPECT_EQ(world->Global(v::testmode).Truthy(), e.testmode);
        ASSERT_EQ(CountOf(*world, "obj_gamepad_notification"), 1);
        EXPECT_EQ(SpriteOf(kInstanceFind({world->ObjectIndex("obj_gamepad_notification"), 0})), e.sprite);
        PostKey(84, false);
        PostKey(18, false);
        world->Step(1);
    }
}

// With the debug switch the test mode shows the debug overlay and the arrow instead of a notice.
TEST(ControllerStep, WithTheDebugSwitchTheTestModeShowsTheArrow) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    MakeController(*world);
    bi::room_goto(1);
    world->Step(1);
    G[v::debugenable] = true;
    const struct {
        bool testmode;
        double cursor;
    } debug[] = {{true, 0}, {false, -1}};
    for (const auto& d : debug) {
        AltPress(*world, 84);
        EXPECT_EQ(world->Global(v::testmode).Truthy(), d.testmode);
        EXPECT_EQ(kWindowCursor().Real(), d.cursor);
        EXPECT_EQ(CountOf(*world, "obj_gamepad_notification"), 0);
    }
}
