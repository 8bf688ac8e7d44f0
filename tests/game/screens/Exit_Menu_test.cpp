// The exit confirmation: the game frozen behind the question, up and down move the highlight, Yes
// ends the game, No thaws it two steps later.
#include "Controller3Tools.h"
#include "Run_Command.h"
#include "Run_Room.h"

#include <gtest/gtest.h>

namespace {
constexpr int kUpKey = 38, kDownKey = 40, kConfirmKey = 32;  // the default bindings
constexpr int kCursorSound = 101, kSelectSound = 49;

struct MenuWorld {
    MenuWorld() {
        EXPECT_TRUE(world.Boot()) << world.Log();
        controller = MakeController(world);
        controller->SetAlarm(4, -1);  // the game's move to room 1 would end the menu's room
        bystander = world.Create(0, 0, "obj_hud");
        menu = world.Create(0, 0, "obj_exitmenu");
        world.Step(1);  // the frame the menu opens in, as when the controller opens it
    }
    double Current() { return world.Get(menu, v::current).Real(); }
    // The keys go down for one step and up for the next.
    void Press(std::initializer_list<int> keys) {
        for (int k : keys) PostKey(k, true);
        world.Step(1);
        for (int k : keys) PostKey(k, false);
        world.Step(1);
    }
    GameWorld world;
    CInstance* controller = nullptr;
    CInstance* bystander = nullptr;
    CInstance* menu = nullptr;
};
}  // namespace

TEST(ExitMenu, FreezesAllButTheServiceObjectsWithYesHighlighted) {
    MenuWorld m;
    EXPECT_TRUE(kArrayGet({m.world.Get(m.menu, v::option), 0}) == "Yes");
    EXPECT_TRUE(kArrayGet({m.world.Get(m.menu, v::option), 1}) == "No");
    EXPECT_EQ(m.Current(), 0);
    EXPECT_FALSE(m.bystander->IsActive());
    EXPECT_TRUE(m.controller->IsActive());
    EXPECT_TRUE(scr::background_exists(m.world.Get(m.menu, v::back)).Truthy());
}

TEST(ExitMenu, UpAndDownEachMoveTheHighlightWithTheCursorSound) {
    MenuWorld m;
    struct Row {
        int key;
        double current;
    } const rows[] = {{kUpKey, 1}, {kUpKey, 0}, {kDownKey, 1}, {kDownKey, 0}};
    for (const Row& r : rows) {
        bi::audio_stop_all();
        m.Press({r.key});
        EXPECT_EQ(m.Current(), r.current) << r.key;
        EXPECT_TRUE(bi::audio_is_playing(kCursorSound).Truthy()) << r.key;
    }
    // Up and confirm together only move the highlight.
    m.Press({kUpKey, kConfirmKey});
    EXPECT_EQ(m.Current(), 1);
    EXPECT_EQ(m.menu->GetAlarm(0), -1);
}

TEST(ExitMenu, NoThawsTheGameTwoStepsLater) {
    MenuWorld m;
    m.Press({kDownKey});
    PostKey(kConfirmKey, true);
    m.world.Step(1);
    EXPECT_TRUE(bi::audio_is_playing(kSelectSound).Truthy());
    EXPECT_EQ(m.menu->GetAlarm(0), 2);
    PostKey(kConfirmKey, false);
    const Value back = m.world.Get(m.menu, v::back);
    m.world.Step(1);
    EXPECT_EQ(CountOf(m.world, "obj_exitmenu"), 1);
    m.world.Step(1);
    EXPECT_EQ(CountOf(m.world, "obj_exitmenu"), 0);
    EXPECT_TRUE(m.bystander->IsActive());
    EXPECT_FALSE(scr::background_exists(back).Truthy());
}

// A key still held when No would thaw the game is not let go into it: the disclaimer behind the
// question, waiting for any key, does not take the release of the Space that chose No.
TEST(ExitMenu, TheKeyThatChoseNoIsNotReleasedIntoTheThawedGame) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* controller = MakeController(world);
    controller->SetAlarm(4, -1);
    CInstance* disclaimer = world.Create(0, 0, "obj_disclaimer");
    world.Step(1);
    CInstance* menu = world.Create(0, 0, "obj_exitmenu");
    world.Step(1);
    PostKey(kDownKey, true);
    world.Step(1);
    PostKey(kDownKey, false);
    world.Step(1);
    PostKey(kConfirmKey, true);
    for (int held = 0; held < 6; ++held) world.Step(1);
    EXPECT_EQ(CountOf(world, "obj_exitmenu"), 1) << "the question stays while the key is held";
    PostKey(kConfirmKey, false);
    for (int after = 0; after < 4; ++after) world.Step(1);
    EXPECT_EQ(CountOf(world, "obj_exitmenu"), 0);
    ASSERT_TRUE(disclaimer->IsActive());
    EXPECT_EQ(disclaimer->GetAlarm(0), -1) << "the disclaimer took the release as its any key";
    (void)menu;
}

TEST(ExitMenu, YesEndsTheGame) {
    MenuWorld m;
    PostKey(kConfirmKey, true);
    m.world.Step(1);
    EXPECT_EQ(Command_GetPendingRoom(), kRoomEndGame);
    PostKey(kConfirmKey, false);
}
