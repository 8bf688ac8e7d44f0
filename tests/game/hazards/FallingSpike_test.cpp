// The falling spike: triggered by a player below within its range, it shakes 80 steps in its own
// block, then falls through everything held to 4 pixels a step, 2 in water, and goes 16 pixels
// out of view; it hurts at every touch.
#include "HarmWorld.h"

using namespace hazards_test;

namespace {
class FallingSpike : public HarmWorld {};

// x - 72 < player x < x + 88, and the player lower than the spike; the range's ends excluded.
TEST_F(FallingSpike, TriggerRange) {
    struct Case {
        double x, y;
        bool triggered;
    } const cases[] = {{29, 200, true},  {28, 200, false}, {187, 200, true}, {188, 200, false},
                       {100, 32, false}, {100, 33, true},  {100, 20, false}};
    for (const Case& c : cases) {
        const Value spike = Make(100, 32, obj::obj_fallingspike);
        const Value player = Walker(c.x, c.y);
        world.Step(1);
        EXPECT_EQ(Num(spike, v::ready), c.triggered ? 1 : 0) << c.x << "," << c.y;
        EXPECT_EQ(Real(At(spike).image_speed), c.triggered ? 1 : 0) << c.x << "," << c.y;
        Clear({obj::obj_fallingspike, obj::obj_solid, obj::obj_playerparent});
    }
}

// (step, y, its block there): 80 steps of shaking in place whatever the player does, then the
// block goes and it falls at gravity 0.25, held to 4 a step before each step's gravity.
TEST_F(FallingSpike, ShakesThenFalls) {
    const Value spike = Make(100, 16, obj::obj_fallingspike);
    const Value player = Walker(100, 200);
    world.Step(1);
    Clear({obj::obj_playerparent});  // gone: the fall comes all the same
    struct Row {
        int step;
        float y, vspeed;
        bool block;
    } const rows[] = {{80, 16, 0, true},       {81, 16.25f, 0.25f, false}, {82, 16.75f, 0.5f, false},
                      {96, 50, 4.0f, false},   {97, 54.25f, 4.25f, false}, {98, 58.5f, 4.25f, false}};
    int at = 1;
    for (const Row& r : rows) {
        world.Step(r.step - at);
        at = r.step;
        EXPECT_FLOAT_EQ(float(Real(At(spike).y)), r.y) << "step " << r.step;
        EXPECT_FLOAT_EQ(float(Real(At(spike).vspeed)), r.vspeed) << "step " << r.step;
        EXPECT_EQ(!All(obj::obj_solid).empty(), r.block) << "step " << r.step;
        if (!r.block) EXPECT_EQ(Real(At(spike).image_index), 0) << "step " << r.step;
    }
    (void)player;
}

// Water holds the fall to 2 from the step its top edge is in; only its lower part in, the air's
// limit holds.
TEST_F(FallingSpike, WaterSlowsItOnceItsTopIsIn) {
    Area(64, 120, 96, 200, obj::obj_swim);
    const Value spike = Make(100, 16, obj::obj_fallingspike);
    Walker(100, 200);
    world.Step(1);
    Clear({obj::obj_playerparent});
    double topIn = 0, fastestIn = 0;
    for (int step = 2; step < 200 && Alive(spike); ++step) {
        const double top = Real(At(spike).bbox_top);
        world.Step(1);
        if (!Alive(spike)) break;
        if (top >= 120) {
            topIn = topIn == 0 ? step : topIn;
            if (step > topIn) fastestIn = std::max(fastestIn, Real(At(spike).vspeed));
        } else if (top >= 104) {
            EXPECT_GT(Real(At(spike).vspeed), 2.25) << "step " << step;  // only its lower part in
        }
    }
    EXPECT_GT(topIn, 0);
    EXPECT_FLOAT_EQ(float(fastestIn), 2.25f);
}

// Once falling it is gone 16 pixels past the view's edge; a waiting spike out of view stays.
TEST_F(FallingSpike, GoesOutOfViewOnlyOnceTriggered) {
    const Value waiting = Make(100, 300, obj::obj_fallingspike);
    const Value falling = Make(200, 16, obj::obj_fallingspike);
    Walker(200, 100);
    world.Step(1);
    Clear({obj::obj_playerparent});
    int gone = 0;
    double lastY = 0, before = 0;
    for (int step = 2; step < 300 && !gone; ++step) {
        before = lastY;
        lastY = Real(At(falling).y);
        world.Step(1);
        if (!Alive(falling)) gone = step;
    }
    EXPECT_GT(gone, 0);
    EXPECT_GT(lastY, 240 + 16);  // out by more than 16 at the start of the step it goes
    EXPECT_LE(before, 240 + 16);
    EXPECT_TRUE(Alive(waiting));
}

// It hurts a player under it at every step of contact and falls on through.
TEST_F(FallingSpike, HurtsAtEveryTouchAndFallsOn) {
    const Value spike = Make(100, 16, obj::obj_fallingspike);
    const Value player = Walker(108, 120);
    int touching = 0;
    for (int step = 1; step < 200 && Alive(spike); ++step) {
        world.Step(1);
        if (!Alive(spike)) break;
        const double top = Real(At(spike).bbox_top), bottom = Real(At(spike).bbox_bottom);
        if (top <= 119 && bottom >= 104) ++touching;
    }
    EXPECT_GT(touching, 0);
    EXPECT_EQ(Hurts(player), touching);
    EXPECT_FALSE(Alive(spike));
}

}  // namespace
