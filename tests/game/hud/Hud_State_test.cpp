// The HUD object's own state: the low-time pulse, the level display, the status block's hiding and
// re-showing, the timer shake while the warning sounds and the smart pause on focus loss.
#include "HudWorld.h"

using namespace hud_test;

namespace {
class HudState : public HudWorld {};

// The fade of each step, for `steps` steps.
std::vector<double> Fades(GameWorld& world, CInstance* hud, int steps) {
    std::vector<double> fades;
    for (int i = 0; i < steps; ++i) {
        // The value is read after the step, so entry i holds the fade that step i + 1 left behind.
        world.Step(1);
        fades.push_back(Num(hud, v::fade));
    }
    return fades;
}

// Finds the built-in's index by name, then reads the body the function table holds for it. The
// smart pause test fetches it before setting up its Calls, so that its own answer can fall through
// to the runner's.
BuiltinCallback BuiltinOf(const char* name) {
    int id = -1;
    Function_Find(name, &id);
    const char* found = nullptr;
    int argc = 0;
    BuiltinCallback body = nullptr;
    Function_GetInfo(id, &found, &body, &argc);
    return body;
}
// The runner's own answer of a one-argument built-in that answers a number.
Value RealAnswer(BuiltinCallback body, const Value& argument) {
    // The body takes a mutable argument array, so the constant argument is copied first. Self and
    // other are null, which suits only built-ins that don't depend on the calling instance.
    Value arg = argument, result;
    body(*result.Raw(), nullptr, nullptr, 1, arg.Raw());
    return result;
}
}  // namespace

TEST_F(HudState, LowTimePulseRisesPastOneThenFalls) {
    struct Row {
        double time, leveltime;
        bool pulses;
    } const rows[] = {{100, 300, true}, {40, 300, true}, {101, 300, false}, {100, 0, false}, {0, 0, false}};
    for (const Row& r : rows) {
        // The HUD lives on from row to row, and a pulsing row stops partway up its second rise
        // (0.15 after 46 steps), so both the fade and its direction are put back.
        At(hud)[v::fade] = 0;
        At(hud)[v::fadetype] = 1;
        G[v::time] = r.time;
        At(level)[v::leveltime] = r.leveltime;
        const std::vector<double> fades = Fades(world, hud, 46);
        if (!r.pulses) {
            EXPECT_EQ(fades, std::vector<double>(46, 0)) << r.time << " " << r.leveltime;
            continue;
        }
        // Repeated steps of 0.05 gather rounding error, hence the tolerance; the two turning
        // points are assigned outright and compared exactly. The rise reaches 1.1 at index 21,
        // index 22 would be 1.15 and becomes 1, then the fall runs from 0.95 at index 23 to 0.05
        // at index 41.
        for (int i = 0; i < 22; ++i) EXPECT_NEAR(fades[i], 0.05 * (i + 1), 1e-9) << i;
        EXPECT_EQ(fades[22], 1) << "the 23rd step passes 1.1 and is set to 1";
        for (int i = 23; i < 42; ++i) EXPECT_NEAR(fades[i], 1 - 0.05 * (i - 22), 1e-9) << i;
        EXPECT_EQ(fades[42], 0) << "below 0.05 it is set to 0 and rises again";
        EXPECT_NEAR(fades[43], 0.05, 1e-9);
    }
}

TEST_F(HudState, LevelDisplayCountsDownWithTheLevelsLayout) {
    EXPECT_EQ(Num(hud, v::display), 2);
    // From 2 to 0 in 80 steps is 0.025 a step on average. The step after that must go below zero,
    // because layout 2 still shows its bonus counter at exactly 0.
    world.Step(80);
    EXPECT_NEAR(Num(hud, v::display), 0, 1e-9);
    world.Step(1);
    EXPECT_LT(Num(hud, v::display), 0);
    // The shown copies follow the level's time and coins.
    G[v::time] = 123;
    world.Step(1);
    EXPECT_EQ(Num(hud, v::displaytime), 123);
}

TEST_F(HudState, StatusBlockHidesAfter240StepsOnlyAtFullHealth) {
    struct Row {
        double health;
        bool shownAfter;
    } const rows[] = {{1, true}, {2, false}, {3, false}};
    for (const Row& r : rows) {
        // Each row needs a new HUD, since the 240 steps are counted from its creation and the
        // previous row has used them up.
        if (bi::instance_exists(Id(hud)).Truthy()) bi::instance_destroy(Id(hud));
        txl::SetBuiltinGlobal(v::health, r.health);
        hud = world.Create(0, 0, "obj_hud");
        world.Step(239);
        EXPECT_TRUE(Value(At(hud)[v::show]).Truthy()) << r.health;
        world.Step(1);
        EXPECT_EQ(Value(At(hud)[v::show]).Truthy(), r.shownAfter) << r.health;
    }
    // Releasing Select shows it again, for another 240 steps.
    const double select = Value(G[v::key][8]).Real();
    {
        // Only the key bound to action 8 answers as released, and the inner scope ends after one
        // step, so the release isn't reported again during the 239 steps that follow. The last row
        // left the block hidden at health 3, which makes its return visible.
        Calls released({{"keyboard_check_released",
                         [&](const std::vector<Value>& a) { return Value(a[0].Real() == select); }}});
        world.Step(1);
    }
    EXPECT_TRUE(Value(At(hud)[v::show]).Truthy());
    world.Step(239);
    EXPECT_TRUE(Value(At(hud)[v::show]).Truthy());
    world.Step(1);
    EXPECT_FALSE(Value(At(hud)[v::show]).Truthy());
}

TEST_F(HudState, BlinksEveryThirdOfASecondBelowTwoHealth) {
    txl::SetBuiltinGlobal(v::health, 1);
    std::vector<bool> blinks;
    for (int i = 0; i < 3; ++i) {
        // Readings are 20 steps apart, one for each expected flip: false at 20, true at 40, false
        // at 60.
        world.Step(20);
        blinks.push_back(Value(At(hud)[v::blink]).Truthy());
    }
    EXPECT_EQ(blinks, (std::vector<bool>{false, true, false}));
    txl::SetBuiltinGlobal(v::health, 2);
    world.Step(20);
    EXPECT_TRUE(Value(At(hud)[v::blink]).Truthy());
}

TEST_F(HudState, TimerShakesOnlyWhileTheWarningPlays) {
    bool playing = true;
    // The answer captures the flag by reference, so clearing it later silences the sound without
    // replacing the hook. Any index other than 64 is reported as not playing.
    Calls sound({{"audio_is_playing", [&](const std::vector<Value>& a) { return Value(playing && a[0].Real() == 64); }}});
    bool moved = false;
    for (int i = 0; i < 40; ++i) {
        world.Step(1);
        const double sx = Num(hud, v::shakex), sy = Num(hud, v::shakey);
        EXPECT_GE(sx, -1);
        EXPECT_LE(sx, 1);
        EXPECT_GE(sy, -1);
        EXPECT_LE(sy, 1);
        // An offset of 0 is within the allowed range, so a single still step proves nothing; one
        // nonzero offset in the 40 steps is enough.
        moved = moved || sx != 0 || sy != 0;
    }
    EXPECT_TRUE(moved);
    playing = false;
    world.Step(2);
    EXPECT_EQ(Num(hud, v::shakex), 0);
    EXPECT_EQ(Num(hud, v::shakey), 0);
}

// Focus lost: one pause menu, unless a sequence owns the screen or the setting is off.
TEST_F(HudState, SmartPauseOpensOneMenuUnlessSomethingOwnsTheScreen) {
    struct Row {
        const char* blocker;  // an object that stands in the way (nullptr: none)
        bool smartpause;
        double menus;
    } const rows[] = {{nullptr, true, 1},           {nullptr, false, 0},          {"obj_player_dead", true, 0},
                      {"obj_player_transform", true, 0}, {"obj_player_read", true, 0}, {"obj_message_text", true, 0},
                      {"obj_dialog_text", true, 0},  {"obj_pause", true, 1}};
    for (const Row& r : rows) {
        {
            txl::Instance self{nullptr};
            // Menus left by the previous row would distort the count: the first row alone leaves
            // one open.
            TXL_WITH(obj::obj_pause) bi::instance_destroy();
        }
        G[v::smartpause] = r.smartpause;
        const double blocker = r.blocker ? world.ObjectIndex(r.blocker) : -1;
        // Only the pause blocker is really created, so its expected count of 1 means no second
        // menu was added. The other blockers exist only through the answer given to
        // instance_exists below.
        if (blocker == obj::obj_pause) world.Create(0, 0, "obj_pause");
        const BuiltinCallback realExists = BuiltinOf("instance_exists");
        {
            Calls focus({{"os_is_paused", [](const std::vector<Value>&) { return Value(true); }},
                         {"instance_exists", [&](const std::vector<Value>& a) {
                              if (a[0].Real() == blocker) return Value(true);
                              return RealAnswer(realExists, a[0]);
                          }}});
            // Focus stays lost for all three steps, so a count of 1 in the first row also shows
            // that the menu isn't opened again on each step.
            world.Step(3);
        }
        EXPECT_EQ(bi::instance_number(obj::obj_pause).Real(), r.menus) << (r.blocker ? r.blocker : "none");
    }
}
