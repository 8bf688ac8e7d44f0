// The controller's End Step and Step: the music under the hurry-up jingle, the left wall in an
// autoscroll, the region that keeps the view's neighbourhood awake, and the pause menu on Start.
#include "TimedWorld.h"

using namespace level_test;

namespace {
using EndStepUpkeep = TimedWorld;

Value PitchOf(int sound) { return bi::audio_sound_get_pitch(sound); }

// While the jingle plays only the first playing of the stream, the star and the switch music
// waits; after it that one resumes, at pitch 1.33 for a time of 1 to 100.
TEST_F(EndStepUpkeep, MusicWaitsForTheHurryUp) {
    CInstance* lc = Controller();
    bi::audio_play_sound({kStarMusic, 0, true});
    bi::audio_play_sound({kSwitchMusic, 0, true});
    bi::audio_play_sound({kHurryUp, 0, false});
    G[v::time] = 100;
    EndStep(lc);
    EXPECT_TRUE(bi::audio_is_paused(kStarMusic).Truthy());
    EXPECT_FALSE(bi::audio_is_paused(kSwitchMusic).Truthy());
    bi::audio_stop_sound(kHurryUp);
    EndStep(lc);
    EXPECT_FALSE(bi::audio_is_paused(kStarMusic).Truthy());
    EXPECT_TRUE(Playing(kStarMusic));
    struct Case {
        double time, pitch;
    } cases[] = {{100, 1.33}, {1, 1.33}, {101, 1}, {0, 1}, {-5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        G[v::time] = c.time;
        EndStep(lc);
        EXPECT_NEAR(PitchOf(kStarMusic).Real(), c.pitch, 1e-6);
        EXPECT_NEAR(PitchOf(kSwitchMusic).Real(), c.pitch, 1e-6);
    }
}

// With an autoscroll controller the wall stands at the view's top-left corner; without one it
// stays where Create put it. The controller's own place is rounded.
TEST_F(EndStepUpkeep, LeftWallFollowsAnAutoscrollingView) {
    Goto("rm_lc_wide");
    CInstance* lc = Controller();
    At(lc).x = 40.6;
    At(lc).y = 19.2;
    G[v::gx] = 200;
    G[v::gy] = 48;
    EndStep(lc);
    const txl::Instance wall = txl::Of(At(lc)[v::mysolid]);
    EXPECT_EQ(Value(wall.x).Real(), 0);
    EXPECT_EQ(Value(At(lc).x).Real(), 41);
    EXPECT_EQ(Value(At(lc).y).Real(), 19);
    for (const char* scroller : {"obj_autoscroll", "obj_autoscroll_fixed"}) {
        SCOPED_TRACE(scroller);
        CInstance* s = Make(scroller, 0, 0);
        G[v::gx] = G[v::gx] + 16;
        EndStep(lc);
        EXPECT_EQ(Value(wall.x).Real(), G[v::gx].Get().Real());
        EXPECT_EQ(Value(wall.y).Real(), 48);
        bi::instance_destroy(Id(s));
    }
}

// The view at (200, 100), 320x240: the region runs from x 136 to the view's right edge 520 and
// from y 68 to its bottom edge 340. Only the two parents' instances sleep outside it.
TEST_F(EndStepUpkeep, RegionTable) {
    Goto("rm_lc_wide");
    G[v::gx] = 200;
    G[v::gy] = 100;
    CInstance* lc = Controller();
    struct Case {
        double x, y;  // a 16x16 box from its origin
        bool awake;
    } cases[] = {
        {300, 200, true},  {130, 200, true},  {100, 200, false}, {500, 200, true}, {530, 200, false},
        {300, 60, true},   {300, 40, false},  {300, 330, true},  {300, 345, false}, {900, 450, false},
    };
    std::vector<CInstance*> sleepers;
    for (const Case& c : cases) sleepers.push_back(Make("obj_lc_sleeper", c.x, c.y));
    CInstance* other = Make("obj_lc_item", 900, 450);
    EndStep(lc);
    for (size_t n = 0; n < sleepers.size(); ++n) {
        SCOPED_TRACE(std::to_string(cases[n].x) + "," + std::to_string(cases[n].y));
        EXPECT_EQ(bi::instance_exists(Id(sleepers[n])).Truthy(), cases[n].awake);
    }
    EXPECT_TRUE(bi::instance_exists(Id(other)).Truthy());
    // The view moves right: what it reaches wakes, what falls behind by more than 64 sleeps.
    G[v::gx] = 230;
    EndStep(lc);
    EXPECT_TRUE(bi::instance_exists(Id(sleepers[4])).Truthy());
    EXPECT_FALSE(bi::instance_exists(Id(sleepers[1])).Truthy());
    bi::instance_activate_all();
}

// Start opens the pause menu, except Alt+Enter or Enter with no player when Start is Enter.
TEST_F(EndStepUpkeep, PauseTable) {
    struct Case {
        double start;
        bool alt, player, pressed;
        double pauses;
    } cases[] = {
        {kEnter, false, true, true, 1}, {kEnter, true, true, true, 0},  {kEnter, false, false, true, 0},
        {80, true, false, true, 1},     {80, false, true, true, 1},     {kEnter, false, true, false, 0},
    };
    const int32_t pause = world.ObjectIndex("obj_pause");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + (c.alt ? " alt" : "") + (c.player ? " player" : ""));
        G[v::key][9] = c.start;
        CInstance* lc = Controller();
        CInstance* player = c.player ? Puppet(50, 50) : nullptr;
        if (c.pressed && c.alt) Press({kAlt, int(c.start)});
        else if (c.pressed) Press({int(c.start)});
        world.RunEvent(lc, kStep, 0);
        EXPECT_EQ(Count(pause), c.pauses);
        IO_ClearInput();
        bi::instance_activate_all();
        Clear({pause, obj::obj_levelcontrol});
        if (player) bi::instance_destroy(Id(player));
    }
}
}  // namespace
