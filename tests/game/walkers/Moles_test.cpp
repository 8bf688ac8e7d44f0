// The moles: the hidden mole's trigger and burst, the leaper's hand-over by the hole's grid, the
// hopping walker's hop after each landing, and the chaser's speeds, hop back and dust.
#include "WalkerWorld.h"

#include <string>
#include <vector>

using namespace walkers_test;

namespace {
constexpr double kMound = 948, kPlatformMound = 949, kHole = 950, kMoleCorpse = 947, kDebris = 1264, kDust = 1318;
constexpr double kBreakSound = 21;

class Moles : public WalkerWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_monty_dig, obj::obj_shard, obj::obj_solid});
        ClearAll();
        WalkerWorld::TearDown();
    }
    // Ground whose top is the row under a mole placed at y (the hidden mole's origin is its corner).
    CInstance* GroundUnder(double y) { return Block("obj_solid", -160, y + 16, 640, 32); }
    CInstance* Dig(double x, double y) { return world.Create(float(x), float(y), "obj_monty_dig"); }
    // A walking mole standing on the floor (its origin at the middle of its top row).
    CInstance* Mole(double x, const char* object) { return world.Create(float(x), float(kFloor - 16), object); }
    // Steps until a mole of the object exists; the steps taken, or -1.
    int StepUntilMade(int32_t object, int most) {
        for (int s = 1; s <= most; ++s) {
            world.Step(1);
            if (First(object)) return s;
        }
        return -1;
    }
};
}  // namespace

// A player strictly within 96 pixels to either side, at any height, brings the mound up and arms
// the burst 80 steps on; at 96 the mole keeps waiting.
TEST_F(Moles, TheHiddenMoleWakesForAPlayerWithin96Pixels) {
    struct Case {
        double dx, dy;
        bool wakes;
    } cases[] = {{95, 0, true}, {96, 0, false}, {-95, 0, true}, {-96, 0, false}, {0, -400, true}, {40, 300, true}};
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.dx) + "," + std::to_string(c.dy);
        GroundUnder(160);
        CInstance* dig = Dig(64, 160);
        EXPECT_FALSE(Value(At(dig).visible).Truthy()) << label;
        Player(64 + c.dx, 176 + c.dy);
        world.Step(3);
        EXPECT_EQ(Value(At(dig).visible).Truthy(), c.wakes) << label;
        EXPECT_EQ(Real(At(dig).alarm[0]), c.wakes ? 78 : -1) << label;
        Clear({obj::obj_monty_dig, obj::obj_solid});
        ClearAll();
    }
    // No player: it waits.
    CInstance* dig = Dig(64, 160);
    world.Step(3);
    EXPECT_FALSE(Value(At(dig).visible).Truthy());
}

// 80 steps after waking it bursts: the breaking sound, four pieces of debris, a leaper, and the hole
// left behind (on a one-way platform, nothing). On the 32 x 16 grid the leaper becomes a chaser,
// elsewhere a hopping walker, 8 pixels right of it where it stands again.
TEST_F(Moles, TheBurstLeavesAHoleAndTheMoleItsGridChose) {
    struct Case {
        double x, y;
        bool platform;
        const char* becomes;
    } cases[] = {
        {64, 160, false, "obj_monty_chase"},
        {72, 160, false, "obj_monty"},
        {64, 168, false, "obj_monty"},
        {64, 160, true, "obj_monty_chase"},
    };
    View(0, 0);
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.x) + "," + std::to_string(c.y) + (c.platform ? " platform" : "");
        if (c.platform) Block("obj_semisolid", -160, c.y + 16, 640, 16);
        else GroundUnder(c.y);
        CInstance* dig = Dig(c.x, c.y);
        EXPECT_EQ(Real(At(dig).sprite_index), c.platform ? kPlatformMound : kMound) << label;
        const Value digId = Id(dig);
        Player(c.x + 90, c.y + 16);
        world.Step(1);
        ASSERT_TRUE(Value(At(dig).visible).Truthy()) << label;
        {
            Sounds sounds;
            world.Step(79);
            EXPECT_EQ(sounds.Of(kBreakSound), 0) << label;
            EXPECT_EQ(Count(obj::obj_monty_jump), 0) << label;
            world.Step(1);
            EXPECT_EQ(sounds.Of(kBreakSound), 1) << label;
        }
        ASSERT_EQ(Count(obj::obj_monty_jump), 1) << label;
        CInstance* leaper = First(obj::obj_monty_jump);
        EXPECT_EQ(Real(At(leaper).image_speed), 0) << label;
        std::vector<double> frames;
        for (CInstance* piece : All(obj::obj_shard)) {
            EXPECT_EQ(Real(At(piece).sprite_index), kDebris) << label;
            frames.push_back(Real(bi::variable_instance_get({Id(piece), "image_single"})));
        }
        EXPECT_EQ(frames, (std::vector<double>{3, 1, 0, 2})) << label;
        if (c.platform) {
            EXPECT_FALSE(Exists(digId)) << label;
        } else {
            EXPECT_EQ(Real(At(dig).sprite_index), kHole) << label;
            EXPECT_EQ(Real(At(dig).image_index), 1) << label;
            EXPECT_EQ(Real(At(dig).image_speed), 0) << label;
        }
        // Up at 6 a step and down again onto the ground it came from.
        const Value leaperId = Id(leaper);
        double highest = Real(At(leaper).y), leaperX = Real(At(leaper).x);
        const int32_t walker = std::string(c.becomes) == "obj_monty" ? obj::obj_monty : obj::obj_monty_chase;
        for (int s = 0; s < 120 && Exists(leaperId); ++s) {
            world.Step(1);
            if (Exists(leaperId)) highest = std::min(highest, Real(At(leaper).y));
        }
        EXPECT_FALSE(Exists(leaperId)) << label;
        EXPECT_LT(highest, c.y - 60) << label;
        ASSERT_EQ(Count(walker), 1) << label;
        EXPECT_EQ(Count(walker == obj::obj_monty ? obj::obj_monty_chase : obj::obj_monty), 0) << label;
        CInstance* mole = First(walker);
        EXPECT_EQ(Real(At(mole).xstart), leaperX + 8) << label;
        EXPECT_EQ(Real(At(mole).ystart), c.y) << label;
        Clear({obj::obj_monty_dig, obj::obj_shard, obj::obj_solid});
        ClearAll();
    }
}

// Stomped, each enemy mole leaves the flattened mole; the hidden one is no enemy at all.
TEST_F(Moles, StompedMolesLeaveTheFlattenedMole) {
    for (const char* object : {"obj_monty_jump", "obj_monty", "obj_monty_chase"}) {
        Floor();
        CInstance* mole = Mole(100, object);
        Perform(mole, kOther, kStomped);
        CInstance* corpse = First(obj::obj_enemy_stomped);
        ASSERT_NE(corpse, nullptr) << object;
        EXPECT_EQ(Real(At(corpse).sprite_index), kMoleCorpse) << object;
        EXPECT_EQ(Real(At(corpse).image_xscale), -1) << object;
        EXPECT_EQ(Var(mole, v::deathsprite), kMoleCorpse) << object;
        Clear({obj::obj_solid});
        ClearAll();
    }
    EXPECT_FALSE(bi::object_is_ancestor({obj::obj_monty_dig, obj::obj_enemyparent}).Truthy());
}

// The hopping walker sets off toward the player two steps in and hops 60 steps after each landing.
// One whose hop falls due in the air hops only 60 steps after it lands.
TEST_F(Moles, TheHoppingMoleHops60StepsAfterEachLanding) {
    Floor();
    Player(20, kFloor);
    CInstance* mole = Mole(200, "obj_monty");
    world.Step(2);
    EXPECT_EQ(Real(At(mole).hspeed), -1);
    EXPECT_EQ(Var(mole, v::xscale), -1);
    std::vector<int> landings, hops;
    bool air = false;
    for (int s = 1; s <= 200; ++s) {
        world.Step(1);
        const bool nowAir = Real(At(mole).gravity) != 0 || Real(At(mole).vspeed) < 0;
        if (!air && nowAir) hops.push_back(s);
        if (air && !nowAir) landings.push_back(s);
        air = nowAir;
        if (nowAir) EXPECT_EQ(Real(At(mole).image_index), 0) << s;
    }
    ASSERT_GE(hops.size(), 2u);
    ASSERT_GE(landings.size(), 1u);
    EXPECT_EQ(hops[1] - landings[0], 60);

    // Dropped from high up: the hop falls due in the air, is tried every step, and the landing
    // starts the 60 afresh.
    Clear({obj::obj_solid});
    ClearAll();
    Floor();
    CInstance* faller = world.Create(200, 40, "obj_monty");
    world.Step(2);
    At(faller).alarm[1] = 5;
    int landed = -1, hopped = -1;
    for (int s = 1; s <= 150 && hopped < 0; ++s) {
        world.Step(1);
        if (landed < 0 && Real(At(faller).gravity) == 0) landed = s;
        else if (landed > 0 && Real(At(faller).vspeed) < 0) hopped = s;
    }
    ASSERT_GT(landed, 5);
    EXPECT_EQ(hopped - landed, 60);
}

// Standing, the chaser gains 0.0524 a step toward the player: held at 1.8 to the right, set back to
// 1.5 past -1.8 to the left, so it saws between them; it always faces the player.
TEST_F(Moles, TheChaserSawsLeftAndIsHeldRight) {
    struct Case {
        double playerX;
        double lowest, highest, facing;
    } cases[] = {{20, -1.8, -1.5, -1}, {600, 1.5, 1.8, 1}};
    for (const Case& c : cases) {
        Floor();
        Player(c.playerX, kFloor);
        CInstance* mole = Mole(300, "obj_monty_chase");
        world.Step(1);
        EXPECT_EQ(Real(At(mole).hspeed), 0) << c.playerX;  // still until the charge
        world.Step(61);
        double lowest = 9, highest = -9;
        for (int s = 0; s < 40; ++s) {
            world.Step(1);
            lowest = std::min(lowest, Real(At(mole).hspeed));
            highest = std::max(highest, Real(At(mole).hspeed));
            EXPECT_EQ(Var(mole, v::xscale), c.facing);
        }
        EXPECT_GE(lowest, c.lowest - 1e-6) << c.playerX;
        EXPECT_LE(highest, c.highest + 1e-6) << c.playerX;
        if (c.facing < 0) {
            EXPECT_LT(lowest, -1.74) << c.playerX;
            EXPECT_NEAR(highest, -1.5, 1e-6) << c.playerX;
        } else {
            EXPECT_NEAR(highest, 1.8, 1e-6) << c.playerX;
        }
        Clear({obj::obj_solid});
        ClearAll();
    }
}

// Into a wall at 1.8 with the player beyond it: turned by the parent, set to -1.5, hopped up a pixel
// and still pulled toward the player in the same step, it leaves the step at -1.4476.
TEST_F(Moles, TheChaserHopsBackOffAWall) {
    Floor();
    Block("obj_solid", 320, 100, 16, 100);
    Player(400, kFloor);
    CInstance* mole = Mole(300, "obj_monty_chase");
    world.Step(3);
    At(mole).hspeed = 1.8;
    double was = 0;
    for (int s = 0; s < 40 && Real(At(mole).hspeed) > 0; ++s) {
        was = Real(At(mole).y);
        world.Step(1);
    }
    EXPECT_FLOAT_EQ(float(Real(At(mole).hspeed)), -1.4476f);
    EXPECT_EQ(Real(At(mole).vspeed), -1);
    EXPECT_LT(Real(At(mole).y), was);
}

// Dust behind its feet every 8 steps while moving right facing left (in the air too), or left
// facing right on the ground; at exactly 0.1 none.
TEST_F(Moles, TheChaserRaisesDustWhenItSkids) {
    struct Case {
        double hspeed, xscale;
        bool ground, dust;
    } cases[] = {
        {0.5, -1, true, true}, {0.5, -1, false, true}, {-0.5, 1, true, true}, {-0.5, 1, false, false},
        {0.1, -1, true, false}, {0.5, 1, true, false},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.hspeed) + " " + std::to_string(c.xscale) + (c.ground ? "" : " air");
        CInstance* mole = world.Create(100, 100, "obj_monty_chase");
        At(mole).hspeed = c.hspeed;
        At(mole)[v::xscale] = c.xscale;
        At(mole).gravity = c.ground ? 0 : 0.2;
        Perform(mole, kAlarm, 0);
        EXPECT_EQ(Real(At(mole).alarm[0]), 8) << label;
        CInstance* dust = First(obj::obj_smoke);
        EXPECT_EQ(dust != nullptr, c.dust) << label;
        if (dust) {
            EXPECT_EQ(Real(At(dust).sprite_index), kDust) << label;
            EXPECT_EQ(Real(At(dust).x), 100 + 8 * c.xscale * -1) << label;
            EXPECT_EQ(Real(At(dust).y), Real(At(mole).bbox_bottom)) << label;
        }
        ClearAll();
    }
}
