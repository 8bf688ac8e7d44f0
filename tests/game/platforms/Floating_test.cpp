// The floating crate and island: buoyancy in water and lava, a rider's weight, and the rider kept
// on top without going along sideways.
#include "PlatformsWorld.h"

#include <string>

using namespace platforms_test;

namespace {
class Floating : public PlatformsWorld {};
}  // namespace

// A rider weighs the platform down by 0.1 a step up to 0.3; in a liquid gravity turns to -0.01
// and sinking is held at 0.25; out of it gravity is 0.1 and rising faster than 0.25 turns to
// sinking at 0.25. The crate looks for the liquid in its top 16 rows, the island in its box.
TEST_F(Floating, BuoyancyAndWeight) {
    struct Case {
        const char* what;
        int object;
        int liquid;        // 0: none
        double liquidTop;  // the liquid area's top row (the platform spans rows 100..131)
        double riderState; // -1: no rider
        double vspeed, gravity;
        double vspeedAfter, gravityAfter;
    } const cases[] = {
        {"crate in water", obj::obj_platform_crate, obj::obj_swim, 90, -1, 0.5, 0, 0.25, -0.01},
        {"crate in lava", obj::obj_platform_crate, obj::obj_lava, 90, -1, 0.1, 0, 0.1, -0.01},
        {"crate, water at its 17th row", obj::obj_platform_crate, obj::obj_swim, 116, -1, 0, 0, 0, -0.01},
        {"crate, water under its 17th row", obj::obj_platform_crate, obj::obj_swim, 117, -1, -0.4, -0.01, 0.25, 0.1},
        {"island, water at its bottom row", obj::obj_platform_island, obj::obj_swim, 131, -1, -0.4, -0.01, -0.4, -0.01},
        {"island, water under it", obj::obj_platform_island, obj::obj_swim, 132, -1, -0.2, -0.01, -0.2, 0.1},
        {"no liquid, rising slowly", obj::obj_platform_crate, 0, 0, -1, -0.25, 0, -0.25, 0.1},
        {"a rider in water", obj::obj_platform_crate, obj::obj_swim, 90, 0, 0.25, -0.01, 0.3, -0.01},
        {"a rider from rest", obj::obj_platform_island, obj::obj_swim, 90, 0, 0, -0.01, 0.1, -0.01},
        {"a rider out of the liquid", obj::obj_platform_crate, 0, 0, 0, 0.05, 0.1, 0.15, 0.1},
        {"a rider in cape flight", obj::obj_platform_crate, obj::obj_swim, 90, 2, 0.5, 0, 0.25, -0.01},
    };
    for (const Case& c : cases) {
        if (c.liquid) Area(0, c.liquidTop, 320, 64, c.liquid);
        const Value platform = Make(100, 100, c.object);
        At(platform).vspeed = c.vspeed;
        At(platform).gravity = c.gravity;
        Value rider;
        if (c.riderState >= 0) {
            rider = Player(110, 98);
            At(rider)[v::state] = c.riderState;
        }
        Perform(platform, kStep, kEndStep);
        EXPECT_NEAR(Real(At(platform).vspeed), c.vspeedAfter, 1e-6) << c.what;
        EXPECT_NEAR(Real(At(platform).gravity), c.gravityAfter, 1e-6) << c.what;
        if (c.riderState >= 0) EXPECT_EQ(Real(At(rider).y), c.riderState == 2 ? 83 : 84) << c.what;
        Clear({obj::obj_terrain_player, obj::obj_swim, obj::obj_lava, c.object});
    }
}

// The rider's feet must be over the platform's previous y + 5: equal is not enough.
TEST_F(Floating, TheRiderMustStandOverThePreviousTop) {
    for (const double feet : {103.0, 104.0}) {
        const Value crate = Make(100, 99, obj::obj_platform_crate);
        Moved(crate, 3, 1);
        const Value rider = Player(110, feet);
        Perform(crate, kStep, kEndStep);
        EXPECT_EQ(Real(At(rider).y), feet < 104 ? 84 : feet - 15) << feet;
        EXPECT_EQ(Real(At(rider).x), 110) << "no sideways carry";
        Clear({obj::obj_terrain_player, obj::obj_platform_crate});
    }
}

// Left to itself in water a crate rises until its top 16 rows are out, then bobs about there.
TEST_F(Floating, ACrateFloatsAtTheSurface) {
    Area(0, 120, 320, 120, obj::obj_swim);
    const Value crate = Make(100, 160, obj::obj_platform_crate);
    world.Step(300);
    const double top = Real(At(crate).bbox_top);
    EXPECT_GT(top, 100);
    EXPECT_LT(top, 125);
}
