// The seesaw plank (80 wide, its pivot at the origin, rows y - 4 .. y + 3): a rider turns it
// towards his side and slides downhill; left alone it slows to a stop, never past 45 degrees; every
// player on it is set on its tilted surface line.
#include "PlatformsWorld.h"

#include <cmath>
#include <string>

using namespace platforms_test;

namespace {
constexpr double kPivotX = 160, kPivotY = 100;

class Seesaw : public PlatformsWorld {
protected:
    static Value Plank() { return Make(kPivotX, kPivotY, obj::obj_platform_seesaw); }
    static double Angle(const Value& s) { return Real(At(s).image_angle); }
    static double Add(const Value& s) { return Real(At(s)[v::add]); }
    // The height the plank sets a rider's origin to at dx from the pivot, tilted by `degree`.
    static double HeldY(double dx, double degree) {
        const double d = dx == 0 ? 0 : std::clamp(-dx * std::tan(degree * M_PI / 180), -40.0, 40.0);
        return kPivotY + d - (20 + 0.05 * std::abs(degree));
    }
};
}  // namespace

// However it was placed, it starts level and still.
TEST_F(Seesaw, StartsLevel) {
    const Value scale = txl::NewStruct();
    bi::variable_struct_set({scale, "image_angle", 30});
    const Value s = bi::instance_create_depth({kPivotX, kPivotY, 0, obj::obj_platform_seesaw, scale});
    EXPECT_EQ(Angle(s), 0);
    EXPECT_EQ(Add(s), 0);
    EXPECT_EQ(Real(At(s)[v::extra]), 20);
}

// A rider 35 to the right turns it at -0.5, -1.0, then the limit -1.3 a step; one left the other
// way; one over the pivot not at all.
TEST_F(Seesaw, ARiderTurnsItTowardsHisSide) {
    struct Case {
        double dx;
        double add[3];
        double angle[3];
    } const cases[] = {
        {35, {-0.5, -1.0, -1.3}, {0, -0.5, -1.5}},
        {-35, {0.5, 1.0, 1.3}, {0, 0.5, 1.5}},
        {0, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Value s = Plank();
        const Value p = Player(kPivotX + c.dx, kPivotY - 5);
        for (int i = 0; i < 3; ++i) {
            world.Step(1);
            const std::string what = std::to_string(c.dx) + " at step " + std::to_string(i + 1);
            EXPECT_NEAR(Add(s), c.add[i], 1e-9) << what;
            EXPECT_NEAR(Angle(s), c.angle[i], 1e-4) << what;
        }
        Clear({obj::obj_platform_seesaw, obj::obj_terrain_player});
    }
}

// Left alone at 1.3 a step it turns 20.48 further over 32 steps and stops; it holds at 45 either
// way, the tilt used for riders taken before the limit.
TEST_F(Seesaw, LeftAloneItSlowsToAStopWithinTheLimit) {
    struct Case {
        double angle, add;
        int steps;
        double endAngle, endAdd, degree;
    } const cases[] = {
        {0, 1.3, 32, 20.48, 0.02, 20.48},
        {0, 1.3, 40, 20.48, 0, 20.48},
        {0, -1.3, 40, -20.48, 0, -20.48},
        {44.5, 1.3, 1, 45, 1.26, 45.76},
        {-44.5, -1.3, 1, -45, -1.26, -45.76},
    };
    for (const Case& c : cases) {
        const Value s = Plank();
        Player(400, 50);  // a player elsewhere: without any the plank keeps its speed
        At(s).image_angle = c.angle;
        At(s)[v::add] = c.add;
        world.Step(c.steps);
        const std::string what = std::to_string(c.angle) + " turning " + std::to_string(c.add);
        EXPECT_NEAR(Angle(s), c.endAngle, 1e-4) << what;
        EXPECT_NEAR(Add(s), c.endAdd, 1e-9) << what;
        EXPECT_NEAR(Real(At(s)[v::degree]), c.degree, 1e-4) << what;
        EXPECT_NEAR(Real(At(s)[v::extra]), 20 + 0.05 * std::abs(c.degree), 1e-4) << what;
        Clear({obj::obj_platform_seesaw, obj::obj_terrain_player});
    }
}

// With nobody in the room it keeps its tilt and its speed.
TEST_F(Seesaw, WithoutAPlayerItKeepsTurning) {
    const Value s = Plank();
    At(s).image_angle = 10;
    At(s)[v::add] = 1;
    world.Step(3);
    EXPECT_EQ(Angle(s), 10);
    EXPECT_EQ(Add(s), 1);
}

// A rider on a tilted plank is pushed downhill by |angle| / 360 + 0.05 a step; on a level one not.
TEST_F(Seesaw, ARiderSlidesDownhill) {
    struct Case {
        double angle;
        double push;
    } const cases[] = {{0, 0}, {-30, 30.0 / 360 + 0.05}, {30, -(30.0 / 360 + 0.05)}};
    for (const Case& c : cases) {
        const Value s = Plank();
        At(s).image_angle = c.angle;
        const Value p = Player(kPivotX, HeldY(0, c.angle) + 15);
        world.Step(1);
        EXPECT_NEAR(Real(At(p).hspeed), c.push, 1e-6) << c.angle;
        Clear({obj::obj_platform_seesaw, obj::obj_terrain_player});
    }
}

// A player whose feet are on the plank is set on its surface line (over the pivot at the pivot's
// height, never NaN), stopped and grounded; one rising, or with a solid over his head down to the
// pivot, is left alone.
TEST_F(Seesaw, EveryPlayerOnItIsHeldOnTheSurface) {
    struct Case {
        const char* what;
        double dx, angle;
        float vspeed;
        bool solidOver, held;
    } const cases[] = {
        {"over the pivot, level", 0, 0, 0, false, true},
        {"over the pivot, tilted", 0, -20, 0, false, true},
        {"right of it, right end down", 30, -20, 0.5f, false, true},
        {"left of it, right end down", -30, -20, 0, false, true},
        {"rising", 20, 0, -1, false, false},
        {"a solid over his head", 20, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        const Value s = Plank();
        At(s).image_angle = c.angle;
        const double held = HeldY(c.dx, c.angle);
        const Value p = Player(kPivotX + c.dx, held + 15 + 1);
        At(p).vspeed = c.vspeed;
        At(p).gravity = 0.3f;  // airborne: the plank does not turn for him, its tilt stays
        if (c.solidOver) Make(kPivotX + c.dx - 8, held - 24, obj::obj_solid);
        const double before = Real(At(p).y);
        world.Step(1);
        if (c.held) {
            EXPECT_NEAR(Real(At(p).y), held, 1e-4) << c.what;
            EXPECT_EQ(Real(At(p).vspeed), 0) << c.what;
            EXPECT_EQ(Real(At(p).gravity), 0) << c.what;
        } else {
            EXPECT_NE(Real(At(p).gravity), 0) << c.what;
            EXPECT_NE(Real(At(p).y), held) << c.what;
            (void)before;
        }
        EXPECT_FALSE(std::isnan(Real(At(p).y))) << c.what;
        Clear({obj::obj_platform_seesaw, obj::obj_terrain_player, obj::obj_solid});
    }
}

// A plank moved this step takes its riders along by the same distance.
TEST_F(Seesaw, ARiderGoesAlongWhenItIsMoved) {
    const Value s = Plank();
    const Value p = Player(kPivotX, HeldY(0, 0) + 15);
    At(p).gravity = 0.3f;
    world.Step(1);
    At(s).x = kPivotX + 3;  // where a motor put it before this End Step
    Perform(s, kStep, kEndStep);
    EXPECT_EQ(Real(At(p).x), kPivotX + 3);
}
