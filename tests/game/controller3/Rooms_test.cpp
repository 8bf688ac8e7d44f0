// The controller's alarms and room transitions: leaving the start-up room, the new room standing
// still for 30 steps while the screen fades, the door transition, the touch keys, the display
// mode, the extra-life queue, the shock wave and the timer object.
#include "Controller3Tools.h"

#include <gtest/gtest.h>

namespace {
const char* const kTouchKeys[] = {"obj_button_key_up",      "obj_button_key_down",    "obj_button_key_left",
                                  "obj_button_key_right",   "obj_button_key_action0", "obj_button_key_action1",
                                  "obj_button_key_action2", "obj_button_key_select",  "obj_button_key_start"};
constexpr int kExtraLifeSound = 7;

bool Active(CInstance* instance) { return bi::instance_exists(Id(instance)).Truthy(); }
double Room() { return txl::BuiltinGlobal(v::room).Real(); }
}  // namespace

TEST(ControllerRooms, ARoomChangeStopsTheNewRoomFor30Steps) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* controller = MakeController(*world);
    // Game Start leaves the start-up room ten steps later.
    world->Step(9);
    EXPECT_EQ(Room(), 0);
    for (const char* key : kTouchKeys) EXPECT_EQ(CountOf(*world, key), 0) << key;
    world->Step(1);
    ASSERT_EQ(Room(), 1);
    EXPECT_EQ(world->Get(controller, v::last_room).Real(), 0);
    EXPECT_EQ(world->Get(controller, v::fmode).Real(), 1);
    EXPECT_EQ(world->Get(controller, v::size).Real(), 0);
    for (const char* key : kTouchKeys) EXPECT_EQ(CountOf(*world, key), 1) << key;
    // The room's own instances stop with the first step; the HUD keeps running until the end.
    CInstance* walker = world->Create(0, 0, "obj_62");
    CInstance* hud = world->Create(0, 0, "obj_hud");
    world->Step(1);
    EXPECT_FALSE(Active(walker));
    EXPECT_TRUE(Active(hud));
    world->Step(28);
    EXPECT_FALSE(Active(walker));
    EXPECT_EQ(world->Get(controller, v::fmode).Real(), 1);
    // Thirty steps after the room started the room runs again and the screen fades in.
    world->Step(1);
    EXPECT_TRUE(Active(walker));
    EXPECT_EQ(CountOf(*world, "obj_hud"), 0);
    EXPECT_EQ(world->Get(controller, v::fmode).Real(), 0);
    EXPECT_LT(world->Get(controller, v::fade).Real(), 0.1);
    // Another room change makes no second set of touch keys.
    bi::room_goto(2);
    world->Step(1);
    ASSERT_EQ(Room(), 2);
    for (const char* key : kTouchKeys) EXPECT_EQ(CountOf(*world, key), 1) << key;
}

TEST(ControllerRooms, ASecondDoorTransitionOnlyPushesTheEndBack) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* controller = MakeController(*world);
    txl::Instance{controller}.alarm[4] = -1;  // stay in the start-up room
    CInstance* walker = world->Create(0, 0, "obj_62");
    world->Step(1);
    UserEvent(*world, controller, 0);
    EXPECT_EQ(world->Get(controller, v::size).Real(), 64);
    EXPECT_EQ(world->Get(controller, v::fmode).Real(), 1);
    EXPECT_FALSE(Active(walker));
    world->Step(10);
    txl::Instance{controller}[v::size] = 0;  // as the door leaves it
    UserEvent(*world, controller, 0);
    EXPECT_EQ(world->Get(controller, v::size).Real(), 0);  // no second picture
    EXPECT_EQ(world->Get(controller, v::fade).Real(), 0);
    world->Step(29);
    EXPECT_FALSE(Active(walker));
    world->Step(1);
    EXPECT_TRUE(Active(walker));
    EXPECT_EQ(world->Get(controller, v::fmode).Real(), 0);
}

// A room change while a door's transition holds the screen: the Room End's picture takes the
// place of the door's, which goes with it, and the transition's end lets that one go too. Each
// such change kept a full-screen picture for the rest of the game.
TEST(ControllerRooms, ARoomChangeDuringATransitionFreesThePictureItReplaces) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* controller = MakeController(*world);
    txl::Instance{controller}.alarm[4] = -1;  // stay in the start-up room
    world->Step(5);  // the display mode applied, and a frame drawn in it: the game has its image
    UserEvent(*world, controller, 0);
    const Value door = world->Get(controller, v::back);
    ASSERT_TRUE(bi::sprite_exists(door).Truthy());
    bi::room_goto(1);
    world->Step(1);
    const Value held = world->Get(controller, v::back);
    EXPECT_NE(held.Real(), door.Real());
    EXPECT_TRUE(bi::sprite_exists(held).Truthy());
    EXPECT_FALSE(bi::sprite_exists(door).Truthy());
    world->Step(30);
    EXPECT_EQ(world->Get(controller, v::fmode).Real(), 0);
    EXPECT_FALSE(bi::sprite_exists(held).Truthy());
}

TEST(ControllerRooms, QueuedLivesArePaidOneEvery30Steps) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* controller = MakeController(*world);
    txl::Instance{controller}.alarm[4] = -1;
    world->Step(3);
    txl::SetBuiltinGlobal(v::lives, 0);
    txl::Instance{controller}[v::givelives] = 3;
    // While the queue was empty the alarm fired every step, so the first life comes at once.
    const struct {
        int steps;
        double lives;
    } expected[] = {{1, 1}, {29, 1}, {1, 2}, {29, 2}, {1, 3}, {60, 3}};
    for (const auto& e : expected) {
        world->Step(e.steps);
        EXPECT_EQ(txl::BuiltinGlobal(v::lives).Real(), e.lives) << e.steps;
        if (e.steps == 1) {  // each life comes with the sound, started afresh
            EXPECT_TRUE(bi::audio_is_playing(kExtraLifeSound).Truthy());
            bi::audio_stop_sound(kExtraLifeSound);
        }
    }
    EXPECT_EQ(world->Get(controller, v::givelives).Real(), 0);
    EXPECT_EQ(Value(txl::Instance{controller}.alarm[7]).Real(), 1);
}

TEST(ControllerRooms, TheDisplayModeSizesTheWindow) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* controller = MakeController(*world);
    const struct {
        bool fullscreen;
        double filter;
        double width, height, guiWidth, alarm2;
    } rows[] = {{false, 1, 640, 480, 640, 1}, {false, 0, 320, 240, 320, 1}, {true, 1, 1920, 1080, 320, -1}};
    // Full screen: window_maximise lets the window cover its monitor (the headless one, 1920 x 1080).
    for (const auto& r : rows) {
        txl::Instance{controller}[v::fullscreen] = r.fullscreen;
        txl::Instance{controller}[v::filter] = r.filter;
        txl::Instance{controller}.alarm[2] = -1;
        UserEvent(*world, controller, 1);
        EXPECT_EQ(kWindowWidth().Real(), r.width) << r.fullscreen << r.filter;
        EXPECT_EQ(kWindowHeight().Real(), r.height) << r.fullscreen << r.filter;
        EXPECT_EQ(kGuiWidth().Real(), r.guiWidth) << r.fullscreen << r.filter;
        EXPECT_EQ(txl::Instance{controller}.alarm[2], r.alarm2) << r.fullscreen << r.filter;
    }
}

TEST(ControllerRooms, TheShockWaveRunsFor60Steps) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* controller = MakeController(*world);
    txl::Instance{controller}.alarm[4] = -1;
    UserEvent(*world, controller, 2);
    world->Step(59);
    EXPECT_TRUE(world->Get(controller, v::shock_enabled).Truthy());
    EXPECT_NEAR(world->Get(controller, v::var_time_var).Real(), 59 * 0.03, 1e-9);  // its clock, per frame drawn
    world->Step(1);
    EXPECT_FALSE(world->Get(controller, v::shock_enabled).Truthy());
    EXPECT_EQ(world->Get(controller, v::var_time_var).Real(), 0);
}

TEST(ControllerRooms, TheTimerFlagComesBackWithItsAlarm) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* timer = world->Create(0, 0, "obj_controller_timer");
    auto flag = [&] { return kArrayGet({world->Get(timer, v::stop), 0}); };
    EXPECT_TRUE(kIsBool(flag()).Truthy());
    EXPECT_TRUE(flag().Truthy());
    txl::Instance{timer}[v::stop][0] = false;
    world->RunEvent(timer, 2, 0);
    EXPECT_TRUE(flag().Truthy());
    world->RunEvent(timer, 2, 0);
    EXPECT_TRUE(flag().Truthy());
}
