// The moving slope platforms' cycle: their segment, the rest after creation, the glides along
// their own surface and the exact ends they are snapped to, cycle after cycle, with nobody on them.
// Each alarm armed for a higher index is counted once in the step that arms it, so the glides
// last 159 steps and the rest out 119: a cycle of 557 steps.
#include "PlatformsWorld.h"

#include <vector>

using namespace platforms_test;

namespace {
class Slope : public PlatformsWorld {
protected:
    static int Armed(const Value& p) {
        int armed = -1;
        for (int a = 0; a < 4; ++a) {
            if (Real(At(p).alarm[a]) <= 0) continue;
            if (armed >= 0) return -2;
            armed = a;
        }
        return armed;
    }
};

constexpr int kCycle = 557;

struct Side {
    int object;
    double sense;  // sideways going out
    double y1, y2;
};
const Side kSides[] = {{obj::obj_platform_slope_l, 1, 0, 32}, {obj::obj_platform_slope_r, -1, 32, 0}};

// After `step` steps: the armed alarm and the offset from the start, as (along x, along y) / sense.
struct Row {
    int step, alarm;
    double out;  // the offset down the slope, on each axis
};
const Row kTimetable[] = {
    {1, 0, 0},     {119, 0, 0},   {120, 1, 0.5},  {200, 1, 40.5}, {278, 1, 79.5}, {279, 2, 80},
    {300, 2, 80},  {397, 2, 80},  {398, 3, 79.5}, {556, 3, 0.5},  {557, 0, 0},    {676, 0, 0},
    {677, 1, 0.5}, {836, 2, 80},  {1114, 0, 0},
};
}  // namespace

TEST_F(Slope, GlidesOutAndBackAlongItsSurface) {
    for (const Side& side : kSides) {
        SCOPED_TRACE(side.object);
        const Value p = Make(160, 64, side.object);
        EXPECT_EQ(Num(p, v::slope_x1), 0);
        EXPECT_EQ(Num(p, v::slope_y1), side.y1);
        EXPECT_EQ(Num(p, v::slope_x2), 32);
        EXPECT_EQ(Num(p, v::slope_y2), side.y2);
        int step = 0;
        for (const Row& r : kTimetable) {
            world.Step(r.step - step);
            step = r.step;
            SCOPED_TRACE(step);
            EXPECT_EQ(Armed(p), r.alarm);
            EXPECT_EQ(Real(At(p).x), 160 + side.sense * r.out);
            EXPECT_EQ(Real(At(p).y), 64 + r.out);
            EXPECT_EQ(Real(At(p).image_index), 1);
        }
        Clear({side.object});
    }
}

// No drift however many cycles: exactly home at each rest home, exactly 80 out at each rest out.
TEST_F(Slope, KeepsItsEndsExactOverManyCycles) {
    const Value l = Make(200, 40.25, obj::obj_platform_slope_l);
    const Value r = Make(100, 40.25, obj::obj_platform_slope_r);
    world.Step(279);
    for (int cycle = 0; cycle < 12; ++cycle) {
        SCOPED_TRACE(cycle);
        EXPECT_EQ(Real(At(l).x), 280);
        EXPECT_EQ(Real(At(l).y), 120.25);
        EXPECT_EQ(Real(At(r).x), 20);
        EXPECT_EQ(Real(At(r).y), 120.25);
        world.Step(kCycle - 279);  // the start of the rest home
        EXPECT_EQ(Real(At(l).x), 200);
        EXPECT_EQ(Real(At(l).y), 40.25);
        EXPECT_EQ(Real(At(r).x), 100);
        EXPECT_EQ(Real(At(r).y), 40.25);
        world.Step(279);  // the start of the rest out
    }
}

// Drawn on frame 0 at its exact position, though it keeps its frame index at 1.
TEST_F(Slope, DrawsFrameZeroWhereItIs) {
    const Value p = Make(160, 64, obj::obj_platform_slope_l);
    world.Step(121);
    effects_test::Calls calls({{"draw_sprite_ext", nullptr}});
    Perform(p, 8, 0);
    ASSERT_EQ(calls.Of("draw_sprite_ext").size(), 1u);
    const std::vector<double> args = effects_test::Numbers(calls.Of("draw_sprite_ext")[0]);
    EXPECT_EQ(args, (std::vector<double>{Real(At(p).sprite_index), 0, 161, 65, 1, 1, 0, 16777215, 1}));
}
