// A carried shell let go: killed inside a wall for 100 points, thrown up (up over down), set down,
// or kicked away from the player; what stays starts its timers again.
#include "ShellWorld.h"

#include <string>

using namespace shells_test;

namespace {
// Expected for a kill, a throw and a kick; setting the shell down must leave it silent.
constexpr double kReleaseKickSound = 72;
constexpr int kRelease = 12;

class ShellRelease : public ShellWorld {
protected:
    // A failed ASSERT leaves the test body before the loop lets go of the keys, so they are
    // released here too, ahead of the base teardown.
    void TearDown() override {
        Hold(kUpKey, false);
        Hold(kDownKey, false);
        ShellWorld::TearDown();
    }
};

enum class Release { Killed, Thrown, SetDown, Kicked };
}  // namespace

TEST_F(ShellRelease, WhatTheReleaseMakesOfIt) {
    // A row names only what differs from a still player at 80, left of the shell at 100 and facing
    // right. The wall row also holds up, so the wall must win over the throw. For kicks, the
    // player's side gives the direction: from 120 the shell goes left, at 2.7 plus a quarter of
    // the running speed 3, so -3.45. Level at 100 the facing decides, -1 giving -2.7, and turnnow
    // reverses that to 2.7.
    struct Case {
        const char* what;
        bool wall = false, up = false, down = false, water = false, slope = false;
        double px = 80, phspeed = 0, xscale = 1, turnnow = 0;
        Release outcome = Release::Kicked;
        double hspeed = 0, vspeed = 0;
    } cases[] = {
        {.what = "in a wall", .wall = true, .up = true, .outcome = Release::Killed},
        {.what = "up", .up = true, .phspeed = 3, .outcome = Release::Thrown, .hspeed = 2, .vspeed = -7},
        {.what = "up and down", .up = true, .down = true, .outcome = Release::Thrown, .vspeed = -7},
        {.what = "up in water", .up = true, .water = true, .outcome = Release::Thrown, .vspeed = -3.5},
        {.what = "down", .down = true, .xscale = -1, .outcome = Release::SetDown, .hspeed = -0.5},
        {.what = "kick standing", .outcome = Release::Kicked, .hspeed = 2.7},
        {.what = "kick running", .px = 120, .phspeed = -3, .outcome = Release::Kicked, .hspeed = -3.45},
        {.what = "kick in a turn", .px = 100, .xscale = -1, .turnnow = 1, .outcome = Release::Kicked, .hspeed = 2.7},
        {.what = "kick level", .px = 100, .xscale = -1, .outcome = Release::Kicked, .hspeed = -2.7},
        {.what = "kick on a slope", .slope = true, .outcome = Release::Kicked, .hspeed = 2.7},
    };
    for (const Case& c : cases) {
        if (c.wall) Block("obj_solid", 96, 100, 16, 16);
        if (c.water) Block("obj_swim", 80, 60, 48, 48);
        if (c.slope) Block("obj_slopeparent", 96, 110, 16, 16);
        Hold(kUpKey, c.up);
        Hold(kDownKey, c.down);
        CInstance* p = Player(c.px, 116, c.xscale);
        At(p).hspeed = c.phspeed;
        At(p)[v::turnnow] = c.turnnow;
        CInstance* s = world.Create(100, 100, "obj_shell");
        // A new shell has the plain sprite, zero flags and alarms at 312 and 432. These different
        // values show whether a kick carries them over and whether a throw or set-down resets
        // offset and alarms.
        At(s).sprite_index = 1273;
        At(s)[v::turtekinside] = 1;
        At(s)[v::flip] = 1;
        At(s)[v::offset] = 1;
        At(s).alarm[0] = 7;
        At(s).alarm[1] = 9;
        // Taken before the event, which may destroy the shell; afterwards s is read only if the
        // shell stays.
        const Value id = Id(s);
        // No world step follows, so the checks see speeds, position and alarms just as the event
        // left them.
        Perform(s, kOther, kRelease);

        const bool stays = c.outcome == Release::Thrown || c.outcome == Release::SetDown;
        ASSERT_EQ(Exists(id), stays) << c.what;
        EXPECT_EQ(Playing(kReleaseKickSound), c.outcome != Release::SetDown) << c.what;
        EXPECT_EQ(All(obj::obj_spinthump).empty(), c.outcome == Release::SetDown) << c.what;
        EXPECT_EQ(All(obj::obj_enemy_dead).size(), c.outcome == Release::Killed ? 1u : 0u) << c.what;
        const std::vector<CInstance*> popups = All(obj::obj_score);
        ASSERT_EQ(popups.size(), c.outcome == Release::Killed ? 1u : 0u) << c.what;
        if (!popups.empty()) {
            EXPECT_EQ(actors_test::PayStep(popups[0]), 1) << c.what;
            EXPECT_EQ(Real(At(popups[0]).x), 91.5) << c.what;
            EXPECT_EQ(Real(At(popups[0]).y), 100) << c.what;
        }
        if (stays) {
            EXPECT_NEAR(Real(At(s).hspeed), c.hspeed, 1e-6) << c.what;
            EXPECT_EQ(Real(At(s).vspeed), c.vspeed) << c.what;
            // A throw also lifts the shell one pixel, from 100 to 99.
            EXPECT_EQ(Real(At(s).y), c.outcome == Release::Thrown ? 99 : 100) << c.what;
            EXPECT_EQ(Var(s, v::offset), 0) << c.what;
            EXPECT_EQ(Real(At(s).alarm[0]), 312) << c.what;
            EXPECT_EQ(Real(At(s).alarm[1]), 432) << c.what;
            EXPECT_EQ(Value(At(s)[v::swimming]).Truthy(), c.water) << c.what;
        }
        // A kick replaces the shell with a new object, which must take over its sprite, occupant
        // and flip.
        const std::vector<CInstance*> kicked = All(obj::obj_shell_kicked);
        ASSERT_EQ(kicked.size(), c.outcome == Release::Kicked ? 1u : 0u) << c.what;
        if (!kicked.empty()) {
            EXPECT_NEAR(Real(At(kicked[0]).hspeed), c.hspeed, 1e-6) << c.what;
            // With the slope block at 110 under it, the kicked shell starts 4 pixels higher.
            EXPECT_EQ(Real(At(kicked[0]).y), c.slope ? 96 : 100) << c.what;
            EXPECT_EQ(Real(At(kicked[0]).sprite_index), 1273) << c.what;
            EXPECT_EQ(Var(kicked[0], v::turtekinside), 1) << c.what;
            EXPECT_EQ(Var(kicked[0], v::flip), 1) << c.what;
        }
        Hold(kUpKey, false);
        Hold(kDownKey, false);
        ClearShells();
    }
}
