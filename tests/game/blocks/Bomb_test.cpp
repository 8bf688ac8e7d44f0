// The bomb block: lit by an explosion for 15 steps or by a player's fireball near its top or sides
// for 16, it becomes an explosion at (x + 8, y), which lights the next bomb block in turn.
#include "Blocks3World.h"

#include <string>

using namespace blocks_test;

namespace {
class Bomb : public Blocks3World {
protected:
    // A fireball standing still where it is put (8 x 8 about its origin).
    CInstance* Fireball(double x, double y) {
        CInstance* f = Make("obj_fireball", x, y);
        At(f).hspeed = 0;
        At(f).vspeed = 0;
        At(f).gravity = 0;
        return f;
    }
    // Steps until the block is gone (at most 40); the steps taken.
    int StepsUntilGone(CInstance* b) {
        int step = 0;
        while (Alive(b) && step < 40) {
            world.Step(1);
            ++step;
        }
        return step;
    }
};
}  // namespace

// The fireball's place against the block at (100, 100) (rows and columns 100..115), by bounding
// boxes grown 1 to the sides and below and 4 above: a fireball found lights the fuse for 16 steps
// and bursts.
TEST_F(Bomb, AFireballNearItsTopOrSidesLightsItForSixteenSteps) {
    struct Case {
        const char* where;
        double x, y;
        bool found;
    } cases[] = {{"4 above", 108, 93, true},   {"5 above", 108, 92, false}, {"1 right", 120, 108, true},
                 {"2 right", 121, 108, false}, {"1 left", 95 + 1, 108, true}, {"2 left", 95, 108, false},
                 {"1 below", 108, 120, true},  {"2 below", 108, 121, false}, {"inside", 108, 108, true}};
    for (const Case& c : cases) {
        CInstance* b = Make("obj_bombblock", 100, 100);
        CInstance* f = Fireball(c.x, c.y);
        StepEvent(b, 2);
        EXPECT_EQ(Alive(f), !c.found) << c.where;
        EXPECT_FLOAT_EQ(At(b).image_speed.Real(), c.found ? 0.3 : 0) << c.where;
        if (c.found) {
            EXPECT_EQ(Value(At(b).alarm[0]).Real(), 16) << c.where;
            EXPECT_EQ(StepsUntilGone(b), 16) << c.where;
        }
        Clear({obj::obj_bombblock, obj::obj_fireball, obj::obj_explosion, obj::obj_smoke});
    }
}

// An explosion lights it for 15 steps (from the collisions of the step it comes in); a burning
// fuse keeps its time whatever comes next, and every fireball it finds still bursts. It goes off
// as an explosion at (x + 8, y).
TEST_F(Bomb, AnExplosionLightsItForFifteenStepsAndABurningFuseKeepsItsTime) {
    CInstance* b = Make("obj_bombblock", 100, 100);
    CInstance* e = Make("obj_explosion", 108, 116);
    world.Step(1);
    EXPECT_FLOAT_EQ(At(b).image_speed.Real(), 0.3);
    EXPECT_EQ(Value(At(b).alarm[0]).Real(), 15);
    bi::instance_destroy(Id(e));
    world.Step(4);
    CInstance* f = Fireball(108, 96);
    StepEvent(b, 2);
    EXPECT_FALSE(Alive(f));
    EXPECT_EQ(Value(At(b).alarm[0]).Real(), 11);
    Make("obj_explosion", 108, 116);
    world.Step(1);
    EXPECT_EQ(Value(At(b).alarm[0]).Real(), 10);
    Clear({obj::obj_explosion});
    EXPECT_EQ(StepsUntilGone(b), 10);
    ASSERT_EQ(Count(obj::obj_explosion), 1);
    EXPECT_EQ(First(obj::obj_explosion).x.Real(), 108);
    EXPECT_EQ(First(obj::obj_explosion).y.Real(), 100);
}

// Hits from below, spins and bumpers leave a bomb block alone.
TEST_F(Bomb, HitsLeaveItUnlit) {
    CInstance* b = Make("obj_bombblock", 100, 100);
    for (const char* hitter : {"obj_spinner", "obj_blockbumper"}) Make(hitter, 100, 100);
    world.Step(3);
    EXPECT_TRUE(Alive(b));
    EXPECT_EQ(At(b).image_speed.Real(), 0);
    EXPECT_TRUE(bi::position_meeting({108, 108, obj::obj_solid}).Truthy());
}

// A chain: the first block's explosion reaches the block on top of it (the explosion is 16 pixels
// square about its origin), which goes off 15 steps after the first: the new explosion meets it in
// the collisions of the step whose alarms made it. Each blast ends with its animation: only the
// last is still there.
TEST_F(Bomb, BlocksGoOffInAChainFifteenStepsApart) {
    CInstance* lower = Make("obj_bombblock", 100, 100);
    CInstance* upper = Make("obj_bombblock", 100, 84);
    Make("obj_explosion", 108, 116);  // reaches the lower block only
    EXPECT_EQ(StepsUntilGone(lower), 16);  // lit in the first step's collisions
    EXPECT_TRUE(Alive(upper));
    EXPECT_EQ(StepsUntilGone(upper), 15);
    EXPECT_EQ(Count(obj::obj_explosion), 1);
}
