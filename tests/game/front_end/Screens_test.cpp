// The game-over screen (the fee, the cursor, Yes and No) and the disclaimer's single hand-over.
#include "TitleWorld.h"

using namespace front_end_test;

namespace {
constexpr int kGameStartRoom = 0;

struct GameOver {
    explicit GameOver(double coins) {
        G[v::coins] = coins;
        screen = t.world.Create(0, 0, "obj_gameover");
        t.Watch({"string", "audio_stop_all"});
    }
    double Choice() { return t.world.Get(screen, v::choice).Real(); }
    TitleWorld t{{.skip = true}};
    CInstance* screen = nullptr;
};
}  // namespace

// Only a balance above 500 pays; the message reads the balance left.
TEST(GameOverScreen, TheFeeIsTakenAboveFiveHundredOnly) {
    struct Case {
        double coins, left;
        const char* message;
    } const cases[] = {
        {0, 0, nullptr}, {500, 500, nullptr}, {501, 1, nullptr}, {1000, 500, nullptr}, {1200, 700, "700"}, {1501, 1001, "1001"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        GameOver g(c.coins);
        EXPECT_EQ(Value(G[v::coins]).Real(), c.left);
        g.t.calls->log.clear();
        g.t.world.RunEvent(g.screen, kDrawEvent, 0);
        const std::string message =
            c.message ? std::string("[fa_center][fa_middle][fnt_uimain]Your total balance: ") + c.message +
                            "\nDo you want to retry?[/]"
                      : "[fa_center][fa_middle][fnt_uimain]Hmmmm...Seems that you have not enough balance, but you can "
                        "still do it \nDo you want to retry?[/]";
        EXPECT_TRUE(g.t.Drew(message));
        EXPECT_TRUE(g.t.Drew("[fa_center][fa_middle][fnt_uimain][rainbow][wheel]Yes[/]"));
        EXPECT_TRUE(g.t.Drew("[fa_center][fa_middle][fnt_uimain]No[/]"));
    }
}

// The cursor moves by what is held, down minus up, and stays between the two; a step with a press
// sounds once, both directions at once too.
TEST(GameOverScreen, TheCursorMovesByTheHeldDifference) {
    GameOver g(0);
    struct Hold {
        std::vector<int> keys;
        int steps;
        double choice;
        size_t sounds;
    } const holds[] = {{{kDownKey}, 3, 1, 1}, {{kDownKey, kUpKey}, 2, 1, 1}, {{kUpKey}, 4, 0, 1}, {{kUpKey}, 1, 0, 1}};
    for (const Hold& h : holds) {
        g.t.Sounds();
        for (int k : h.keys) PostKey(k, true);
        g.t.world.Step(h.steps);
        for (int k : h.keys) PostKey(k, false);
        g.t.world.Step(1);
        EXPECT_EQ(g.Choice(), h.choice) << h.keys.size();
        EXPECT_EQ(g.t.Sounds(), std::vector<double>(h.sounds, kCursorSound)) << h.keys.size();
    }
}

TEST(GameOverScreen, YesGoesBackToTheMapWithFiveLives) {
    GameOver g(1200);
    txl::SetBuiltinGlobal(v::lives, 0);
    G[v::maproom] = 46;
    G[v::tutorial] = false;
    g.t.Tap(kJumpKey);
    EXPECT_EQ(txl::BuiltinGlobal(v::lives).Real(), 5);
    EXPECT_EQ(Value(G[v::coins]).Real(), 700);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), 46);
}

// No: two steps later the sounds stop, the game starts over from its first room, and the
// controller moves on ten steps after; a confirm in between sets the two steps again.
TEST(GameOverScreen, NoRestartsTheWholeGameTwoStepsLater) {
    GameOver g(1200);
    G[v::powerup] = 3;
    g.t.Tap(kDownKey);
    g.t.Sounds();
    PostKey(kJumpKey, true);
    g.t.world.Step(1);
    PostKey(kJumpKey, false);
    EXPECT_EQ(g.t.Sounds(), std::vector<double>{kConfirmSound});
    EXPECT_EQ(g.screen->GetAlarm(0), 2);
    PlugPad(0, 1);  // the pad's confirm in the very next step
    g.t.world.Step(1);
    EXPECT_EQ(g.screen->GetAlarm(0), 2);
    EXPECT_EQ(g.t.Sounds(), std::vector<double>{kConfirmSound});
    PlugPad(0, 0);
    g.t.world.Step(1);
    EXPECT_TRUE(g.t.CallsOf("audio_stop_all").empty());
    g.t.world.Step(1);
    EXPECT_EQ(g.t.CallsOf("audio_stop_all").size(), 1u);
    EXPECT_EQ(Value(G[v::coins]).Real(), 0);
    EXPECT_EQ(Value(G[v::powerup]).Real(), 1);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), kGameStartRoom);
    EXPECT_GT(g.t.controller->GetAlarm(4), 0);  // set in the same alarm pass as it counts
    g.t.world.Step(8);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), kGameStartRoom);
    g.t.world.Step(2);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), 1);
    UnplugPad(0);
}

// Every release re-arms the hand-over, but the title gets one loader: a release after the first
// hand-over, while the loader still runs, makes no second one.
TEST(DisclaimerScreen, HandsOverToOneLoaderOnly) {
    TitleWorld t({.skip = true});
    CInstance* disclaimer = t.world.Create(0, 0, "obj_disclaimer");
    for (int release = 0; release < 3; ++release) {
        PostKey(65, true);
        t.world.Step(1);
        PostKey(65, false);
        t.world.Step(1);
        EXPECT_EQ(disclaimer->GetAlarm(0), 60);
        t.world.Step(70);
        EXPECT_EQ(CountOf(t.world, "obj_tavrostart_persistent"), 1) << release;
    }
}

// A copy without the audio, window-command and display-mode libraries: every call into them
// answers 0, and the title, its web items and the window modes run on without them.
TEST(MissingLibraries, EveryCallAnswersZeroAndTheScreensRunOn) {
    TitleWorld t({.skip = true, .libraries = false});
    ASSERT_NE(t.title, nullptr);
    EXPECT_EQ(ext::FMODTXS_Chan_StopChannel(G[v::channel]).Real(), 0);
    EXPECT_EQ(scr::window_command_run(61472).Real(), 0);
    EXPECT_EQ(scr::display_set_size({320, 240}).Real(), 0);
    txl::Instance controller(t.controller);
    controller[v::fullscreen] = true;
    t.Choose(9, 0);  // a web item in full screen: the desktop size, the page, the minimise
    EXPECT_EQ(t.CallsOf("url_open").size(), 1u);
    controller[v::filter] = 1;
    controller[v::fullscreen] = false;
    t.Choose(5, 0);  // to full screen: the controller's user event 1 sets the display mode
    EXPECT_TRUE(Value(controller[v::fullscreen]) == true);
    t.Choose(1, 0);  // a new game stops the music channel
    t.world.Step(3);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), 45);
    EXPECT_EQ(t.world.Log().find("ERROR"), std::string::npos) << t.world.Log();
}
