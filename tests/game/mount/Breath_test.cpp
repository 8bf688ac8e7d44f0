// The mount's fire and bombs: flames at 3 pixels a step the rider's way, the slanting ones slowed
// to 2.5 two steps on and turned then, gone 32 pixels past the view's sides or bottom; bombs that
// smoke every 4 steps, turn their way and blow up once when they land or meet a wall.
#include "MountWorld.h"

using namespace mount_test;

namespace {
class Breath : public MountWorld {
protected:
    CInstance* Flame(double x, double y, double facing, double vspeed) {
        CInstance* r = Rider(20, 20);
        At(r)[v::xscale] = facing;
        // Made as the mouth makes it, at the object depth table's depth.
        CInstance* f = txl::Of(scr::instance_create({x, y, obj::obj_fendro_fire})).AsInstance();
        At(f).vspeed = vspeed;
        return f;
    }
    static double View(int property) { return scr::__view_get({property, 0}).Real(); }
};
}  // namespace

// Speed and facing over the first steps: 3 for two steps, then 2.5 when slanting; the picture is
// unmirrored until the alarm turns it.
TEST_F(Breath, FlamesSettleTheirSpeedAndFacingTwoStepsOut) {
    struct Case {
        double facing, vspeed;
        std::vector<double> speeds, xscales;
    } cases[] = {
        {1, 0, {3, 3, 3, 3}, {1, 1, 1, 1}},
        {-1, 0, {-3, -3, -3, -3}, {1, -1, -1, -1}},
        {1, 1, {3, 2.5, 2.5, 2.5}, {1, 1, 1, 1}},
        {-1, -1, {-3, -2.5, -2.5, -2.5}, {1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(&c - cases);
        CInstance* f = Flame(100, 100, c.facing, c.vspeed);
        EXPECT_EQ(Real(At(f).depth), -2) << label;
        EXPECT_NEAR(Real(At(f).image_speed), 0.3, 1e-6) << label;
        EXPECT_EQ(Var(f, v::hitcombo), 0) << label;
        std::vector<double> speeds, xscales, moved;
        for (int s = 0; s < 4; ++s) {
            const double x = Real(At(f).x);
            world.Step(1);
            moved.push_back(Real(At(f).x) - x);
            speeds.push_back(Real(At(f).hspeed));
            xscales.push_back(Real(At(f).image_xscale));
        }
        EXPECT_EQ(speeds, c.speeds) << label;
        EXPECT_EQ(xscales, c.xscales) << label;
        EXPECT_EQ(moved[0], 3 * c.facing) << label;  // out of the mouth at 3 either way
        EXPECT_EQ(Real(At(f).vspeed), c.vspeed) << label;
        Clear({obj::obj_fendro_fire});
        ClearMount();
    }
}

// Past the view by more than 32 on the left, right or bottom a flame is gone; above it is kept.
TEST_F(Breath, FlamesGoOnlyPastTheSidesOrBottomOfTheView) {
    const double left = View(0), top = View(1), right = left + View(2), bottom = top + View(3);
    struct Case {
        double x, y;
        bool gone;
    } cases[] = {
        {left - 32, top + 10, false}, {left - 33, top + 10, true},    {right + 32, top + 10, false},
        {right + 33, top + 10, true}, {left + 10, bottom + 32, false}, {left + 10, bottom + 33, true},
        {left + 10, top - 500, false},
    };
    for (const Case& c : cases) {
        CInstance* f = Flame(c.x, c.y, 1, 0);
        const Value id = Id(f);
        Perform(f, kStep, 0);
        EXPECT_EQ(!Exists(id), c.gone) << c.x << " " << c.y;
        Clear({obj::obj_fendro_fire});
        ClearMount();
    }
}

// A bomb thrown through the air flies on, smoking 2 steps out and every 4 after, turning 10
// degrees a step its way; it blows up once, on the step it lands or meets a wall, into one
// explosion.
TEST_F(Breath, ABombSmokesTurnsAndBlowsUpOnceWhenItLandsOrMeetsAWall) {
    struct Case {
        double hspeed, angleStep;
        bool wall;
    } cases[] = {{3, 10, false}, {-3, -10, false}, {3, 10, true}};
    for (const Case& c : cases) {
        Floor();
        if (c.wall) Block("obj_solid", 124, 0, 16, 200);
        CInstance* b = world.Create(100, 120, "obj_fendro_bomb");
        At(b).hspeed = c.hspeed;
        const Value id = Id(b);
        EXPECT_EQ(Var(b, v::ready), 1);
        EXPECT_EQ(Real(At(b).alarm[0]), 2);
        std::vector<int> smokeSteps;
        int steps = 0;
        while (Exists(id) && steps < 120) {
            const double angle = Var(b, v::angle);
            const double y = Real(At(b).y);
            const int smokes = Count(obj::obj_smoke);
            world.Step(1);
            ++steps;
            if (Count(obj::obj_smoke) > smokes) {
                smokeSteps.push_back(steps);
                CInstance* puff = All(obj::obj_smoke).back();
                EXPECT_EQ(Real(At(puff).sprite_index), 1313);
                if (Exists(id)) EXPECT_EQ(Real(At(puff).y), y + 8);
            }
            if (Exists(id)) {
                EXPECT_EQ(Var(b, v::angle), angle + c.angleStep) << steps;
                EXPECT_EQ(Count(obj::obj_explosion), 0) << steps;
            }
        }
        ASSERT_FALSE(Exists(id));
        if (c.wall) EXPECT_LT(steps, 10);  // the wall 16 pixels ahead, long before the floor
        else EXPECT_GT(steps, 10);         // it fell from 120 to the floor at 200
        ASSERT_GE(smokeSteps.size(), c.wall ? 1u : 2u);
        EXPECT_EQ(smokeSteps[0], 2);
        if (!c.wall) EXPECT_EQ(smokeSteps[1], 6);
        EXPECT_EQ(Count(obj::obj_explosion), 1);
        Clear({obj::obj_explosion, obj::obj_smoke, obj::obj_solid});
        ClearMount();
    }
}

// Held, a bomb never blows up, whatever its motion; it turns only while it moves.
TEST_F(Breath, AHeldBombNeverBlowsUp) {
    for (double hspeed : {0.0, 2.0}) {
        CInstance* b = world.Create(100, 120, "obj_fendro_bomb");
        At(b)[v::held] = true;
        At(b).hspeed = hspeed;
        At(b).gravity = 0;
        for (int s = 0; s < 3; ++s) Perform(b, kStep, 0);
        EXPECT_TRUE(Exists(Id(b))) << hspeed;
        EXPECT_EQ(Count(obj::obj_explosion), 0) << hspeed;
        EXPECT_EQ(Var(b, v::angle), hspeed > 0 ? 30 : 0) << hspeed;
        Clear({obj::obj_fendro_bomb});
        ClearMount();
    }
}
