// The hopping flies: the rest and the hop every 135 steps, flapping in the air and stopping dead on
// landing; the plain fly's kept direction and its turns at walls and steep slopes, the red one's
// aim at every hop; their own vertical movement on one-way platforms, slopes, ceilings and in
// water; the stomp and the corpses.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
constexpr double kFlyDead = 460, kFlyDeadRed = 461, kFlyFlat = 464, kFlyFlatRed = 462;
constexpr int kFlyVertical = 14;
const char* const kFlyObjects[] = {"obj_fighterfly", "obj_fighterfly_red"};

class HoppingFly : public EnemiesWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_ceiling_slope_r, obj::obj_tilesolid, obj::obj_fireball});
        EnemiesWorld::TearDown();
    }
    CInstance* Fly(double x, double y = kFloor, const char* object = "obj_fighterfly") {
        return world.Create(float(x), float(y), object);
    }
    // Steps until it stands again after a hop (at most n).
    void StepToLanding(CInstance* fly, int n = 100) {
        world.Step(1);
        for (int s = 0; s < n && Real(At(fly).gravity) != 0; ++s) world.Step(1);
    }
};
}  // namespace

// It rests until step 135, hops at -3.5 and 1.5, flaps only in the air and lands dead still; the
// next hop comes 135 steps after the last.
TEST_F(HoppingFly, ItRestsAndHopsEvery135Steps) {
    for (const char* object : kFlyObjects) {
        SCOPED_TRACE(object);
        Floor();
        Player(300, kFloor);
        CInstance* fly = Fly(100, kFloor, object);
        world.Step(134);
        EXPECT_EQ(Real(At(fly).x), 100);
        EXPECT_EQ(Real(At(fly).y), kFloor);
        EXPECT_EQ(Var(fly, v::xscale), -1);  // no sideways move yet
        world.Step(1);
        EXPECT_EQ(Real(At(fly).vspeed), -3.5);
        EXPECT_EQ(Real(At(fly).hspeed), 1.5);
        world.Step(1);
        EXPECT_FLOAT_EQ(Real(At(fly).gravity), 0.2f);
        EXPECT_FLOAT_EQ(Real(At(fly).image_speed), 0.2f);
        StepToLanding(fly);
        EXPECT_EQ(Real(At(fly).y), kFloor);
        EXPECT_EQ(Real(At(fly).hspeed), 0);
        EXPECT_EQ(Real(At(fly).vspeed), 0);
        EXPECT_EQ(Real(At(fly).image_speed), 0);
        EXPECT_EQ(Real(At(fly).image_index), 0);
        EXPECT_EQ(Var(fly, v::xscale), 1);  // the last way it moved
        const double landedAt = Real(At(fly).x);
        EXPECT_GT(landedAt, 130);
        world.Step(50);
        EXPECT_EQ(Real(At(fly).x), landedAt);
        ClearAll();
    }
}

// The plain fly keeps the way it chose at creation (left with no player, right when level); the red
// one aims anew at each hop.
TEST_F(HoppingFly, ThePlainFlyKeepsItsWayTheRedOneReAims) {
    for (const Towards& c : kTowardsFirstPlayer) {
        for (const char* object : kFlyObjects) {
            SCOPED_TRACE(testing::Message() << object << " " << c.player << " " << c.offset);
            Floor();
            CInstance* player = c.player ? Player(150 + c.offset, kFloor) : nullptr;
            CInstance* fly = Fly(150, kFloor, object);
            world.Step(135);
            EXPECT_EQ(Real(At(fly).hspeed), 1.5 * c.dir);
            StepToLanding(fly);
            if (player) At(player).x = float(Real(At(fly).x) - c.offset);  // now on the other side
            const bool red = std::string(object) == "obj_fighterfly_red";
            while (Real(At(fly).vspeed) >= 0 && Real(At(fly).alarm[1]) > 0) world.Step(1);
            const double second = (red && c.player && c.offset != 0) ? -c.dir : c.dir;
            EXPECT_EQ(Real(At(fly).hspeed), 1.5 * second);
            ClearAll();
        }
    }
}

// Hopping into a wall or into the steepest slope ahead turns the plain fly at once, and every later
// hop with it; the red fly goes on through.
TEST_F(HoppingFly, WallsTurnThePlainFlyOnly) {
    struct Case {
        const char* object;
        const char* block;
        bool turns;
    } const cases[] = {{"obj_fighterfly", "obj_solid", true},
                       {"obj_fighterfly", "obj_slope_steeper_r", true},
                       {"obj_fighterfly", "obj_slope_steeper_l", false},
                       {"obj_fighterfly_red", "obj_solid", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.object << " " << c.block);
        Floor();
        Block(c.block, 116, 150, 16, 50);
        Player(300, kFloor);
        CInstance* fly = Fly(100, kFloor, c.object);  // box columns 92..107
        world.Step(135);
        bool turned = false;
        for (int s = 0; s < 60 && !turned; ++s) {
            world.Step(1);
            turned = Real(At(fly).hspeed) < 0;
        }
        EXPECT_EQ(turned, c.turns);
        if (c.turns) {
            EXPECT_LE(Real(At(fly).bbox_right), 116);
            EXPECT_EQ(Var(fly, v::_hspeed), -1.5);
        }
        ClearAll();
    }
}

// Falling onto a one-way platform: caught on its top within this step's fall, provided its feet
// are less than 5 pixels under the platform's previous top; landed the same step.
TEST_F(HoppingFly, TheLandingOnAOneWayPlatform) {
    struct Case {
        double feet;  // the fly's box bottom row less the platform's top, before the step
        double vspeed;
        bool caught;
    } const cases[] = {{-4, 4, true},  {-3, 2, false}, {-1, 0, true}, {-5, 4, false}, {-3, 1, false},
                       {3, 1, true},   {4, 1, true},   {5, 1, false}, {-2, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.feet << " at " << c.vspeed);
        CInstance* platform = Block("obj_semisolid", 60, 120, 80, 16);
        const double top = Real(At(platform).bbox_top);
        CInstance* fly = Fly(100, 120);
        At(fly).y = float(top + c.feet + 1);  // bottom row = y - 1
        At(fly).vspeed = float(c.vspeed);
        Perform(fly, kOther, kFlyVertical);
        if (c.caught) {
            EXPECT_EQ(Real(At(fly).y), top);
            EXPECT_EQ(Real(At(fly).vspeed), 0);
            EXPECT_EQ(Real(At(fly).gravity), 0);
        } else {
            EXPECT_FLOAT_EQ(Real(At(fly).gravity), 0.2f);
        }
        ClearAll();
    }
}

// A fly sunk into a floor slope by up to 4 rows is lifted out; sunk so deep that the slope reaches
// 8 rows up it is not.
TEST_F(HoppingFly, ItFollowsFloorSlopes) {
    for (const auto& [sunk, lifted] : {std::pair{2.0, true}, {4.0, true}, {10.0, false}}) {
        SCOPED_TRACE(sunk);
        CInstance* slope = Block("obj_slope_r", 80, 100, 32, 16);  // surface rises to the right
        CInstance* fly = Fly(96, 100);
        // The surface under the fly's origin column.
        double surface = 0;
        for (double y = 100; y < 116 && surface == 0; ++y)
            if (bi::collision_point({96, y, obj::obj_slopeparent, true, false}).Truthy()) surface = y;
        ASSERT_GT(surface, 0);
        At(fly).y = float(surface + sunk);
        At(fly).vspeed = 0;
        Perform(fly, kOther, kFlyVertical);
        if (lifted) EXPECT_LE(Real(At(fly).y), surface);
        else EXPECT_EQ(Real(At(fly).y), surface + sunk);
        bi::instance_destroy(Id(slope));
        ClearAll();
    }
}

// Rising into a solid ceiling, a tile solid or a ceiling slope stops the hop under it, well short
// of the free hop's height, and it falls back to the floor.
TEST_F(HoppingFly, CeilingsStopTheHop) {
    for (const char* ceiling : {"obj_solid", "obj_ceiling_slope_r", "obj_tilesolid"}) {
        SCOPED_TRACE(ceiling);
        Floor();
        Block(ceiling, 84, 150, 32, 16);  // its underside at row 165 or above
        CInstance* fly = Fly(100);
        At(fly).alarm[1] = 1;
        double highest = kFloor;
        for (int s = 0; s < 20; ++s) {
            world.Step(1);
            highest = std::min(highest, Real(At(fly).bbox_top));
        }
        EXPECT_EQ(highest, 164);  // the move that meets the underside (row 165) goes one row in
        StepToLanding(fly);
        EXPECT_EQ(Real(At(fly).y), kFloor);
        ClearAll();
    }
}

// In the air the fall is capped at 4, or at 1 for a fly made in water, whose animation the water
// leaves as it was (the object's own speed, not the flapping).
TEST_F(HoppingFly, TheFallIsCapped) {
    for (bool water : {false, true}) {
        SCOPED_TRACE(water);
        if (water) Block("obj_swim", 0, 0, 320, 240);
        CInstance* fly = Fly(100, 20);
        world.Step(60);
        // The cap holds before the step's motion adds this step's gravity.
        EXPECT_FLOAT_EQ(Real(At(fly).vspeed), water ? 1.05f : 4.2f);
        EXPECT_FLOAT_EQ(Real(At(fly).gravity), water ? 0.05f : 0.2f);
        EXPECT_FLOAT_EQ(Real(At(fly).image_speed), water ? 1 : 0.2f);
        ClearAll();
    }
}

// Stomped: flat on its own sprite, immune, gone 20 steps later.
TEST_F(HoppingFly, AStompFlattensItForTwentySteps) {
    for (const auto& [object, sprite] : {std::pair{kFlyObjects[0], kFlyFlat}, {kFlyObjects[1], kFlyFlatRed}}) {
        SCOPED_TRACE(object);
        Floor();
        CInstance* fly = Fly(100, kFloor, object);
        const Value id = Id(fly);
        Perform(fly, kOther, kStomped);
        EXPECT_EQ(Real(At(fly).sprite_index), sprite);
        EXPECT_EQ(Var(fly, v::vulnerable), 100);
        EXPECT_EQ(Var(fly, v::stomp), -1);
        EXPECT_EQ(Var(fly, v::edible), 3);
        world.Step(19);
        EXPECT_TRUE(Exists(id));
        world.Step(1);
        EXPECT_FALSE(Exists(id));
        ClearAll();
    }
}

// The corpse keeps its facing and frame; the spin attack throws it -5 (drift 0.5), a moving hitter
// -3 its way, -1.5 in water; burnt it is grey and smokes.
TEST_F(HoppingFly, TheCorpseIsThrownByTheHitter) {
    struct Case {
        const char* object;
        int event;
        const char* hitter;
        double hx, hspeed;
        bool water;
        double cx, cy;
    } const cases[] = {{"obj_fighterfly", kKilled, "obj_spinner", 90, 0, false, 0.5, -5},
                       {"obj_fighterfly_red", kKilled, "obj_spinner", 90, 0, true, 0.5, -3},
                       {"obj_fighterfly", kFire, "obj_fireball", 90, 2, false, 1, -3},
                       {"obj_fighterfly_red", kFire, "obj_fireball", 110, -2, true, -1, -1.5},
                       {"obj_fighterfly", kKilled, "obj_fireball", 120, 0, false, -1, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.object << " " << c.event << " " << c.hitter);
        if (c.water) Block("obj_swim", 0, 0, 320, 240);
        CInstance* fly = Fly(100, 100, c.object);
        const Value id = Id(fly);
        At(fly)[v::xscale] = 1;
        At(fly).image_index = 1;
        CInstance* hitter = world.Create(float(c.hx), 100, c.hitter);
        At(hitter).hspeed = float(c.hspeed);
        Run(fly, kOther, c.event, hitter);
        EXPECT_FALSE(Exists(id));
        ASSERT_EQ(Count(obj::obj_enemy_dead), 1);
        CInstance* corpse = First(obj::obj_enemy_dead);
        EXPECT_EQ(Real(At(corpse).sprite_index), std::string(c.object) == "obj_fighterfly" ? kFlyDead : kFlyDeadRed);
        EXPECT_EQ(Real(At(corpse).image_xscale), 1);
        EXPECT_EQ(Real(At(corpse).image_index), 1);
        EXPECT_EQ(Real(At(corpse).hspeed), c.cx);
        EXPECT_EQ(Real(At(corpse).vspeed), c.cy);
        EXPECT_EQ(Real(At(corpse).image_blend), c.event == kFire ? kGrey : 16777215);
        Clear({obj::obj_fireball});
        ClearAll();
    }
}
