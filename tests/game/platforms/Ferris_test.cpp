// The Ferris wheel: its platforms and chains made two steps on, placed 120 degrees apart on a
// radius of 48 about the hub every step, the angle turning from the first step; the platforms'
// End Step runs before the wheel's, so a rider keeps his x.
#include "PlatformsWorld.h"

#include <cmath>
#include <string>

using namespace platforms_test;

namespace {
class Ferris : public PlatformsWorld {
protected:
    // The wheel at (100, 100): its hub is (108, 100).
    static Value Wheel() { return Make(100, 100, obj::obj_platform_ferris); }
    static Value Item(const Value& wheel, const txl::VariableName& list, int k) { return At(wheel)[list][k]; }
    // Where item k stands for an angle, as stored.
    static float RimX(double angle, int k) {
        return static_cast<float>(108 + 48 * std::cos((angle + 120 * k) * M_PI / 180));
    }
    static float RimY(double angle, int k) {
        return static_cast<float>(100 - 48 * std::sin((angle + 120 * k) * M_PI / 180));
    }
};
}  // namespace

// The angle after each step, and where the End Step of that step put the three platforms and
// their chains (by the angle before its turn).
TEST_F(Ferris, ItTurnsItsRingAboutTheHub) {
    const Value wheel = Wheel();
    world.Step(1);
    EXPECT_EQ(Real(At(wheel)[v::angle]), 44);
    EXPECT_FALSE(At(wheel)[v::active] == true) << "nothing made before its alarm";
    EXPECT_FALSE(Alive(Value(obj::obj_platform_ferris_platform)));
    struct Row {
        int step;
        double angle;  // after the step
    } const timeline[] = {{2, 43}, {3, 42}, {46, -1}, {136, -91}, {406, -361}};
    int step = 1;
    for (const Row& r : timeline) {
        while (step < r.step) {
            world.Step(1);
            ++step;
        }
        const std::string what = "step " + std::to_string(r.step);
        ASSERT_TRUE(At(wheel)[v::active] == true) << what;
        EXPECT_EQ(Real(At(wheel)[v::angle]), r.angle) << what;
        for (int k = 0; k < 3; ++k) {
            for (const txl::VariableName* list : {&v::platform, &v::chain}) {
                const txl::Instance item = At(Item(wheel, *list, k));
                EXPECT_EQ(Real(item.x), RimX(r.angle + 1, k)) << what << " item " << k;
                EXPECT_EQ(Real(item.y), RimY(r.angle + 1, k)) << what << " item " << k;
            }
        }
    }
    EXPECT_EQ(Real(At(Item(wheel, v::platform, 0)).x), 156) << "at angle 0, 48 px right of the hub";
    EXPECT_EQ(Real(At(Item(wheel, v::chain, 0))[v::dist]), 48);
    EXPECT_EQ(Real(At(Item(wheel, v::platform, 0)).sprite_index), 1119);
}

// Turning the other way the angle rises and is brought back only once past 360.
TEST_F(Ferris, OnlyAnAngleOver360Wraps) {
    struct Case {
        double turn, before, after;
    } const cases[] = {
        {-1, 358, 359},
        {-1, 359, 360},
        {-1, 360, 1},
        {1, 0, -1},
        {1, -359, -360},
        {1, -360, -361},
    };
    for (const Case& c : cases) {
        const Value wheel = Wheel();
        At(wheel)[v::turn] = c.turn;
        At(wheel)[v::angle] = c.before;
        Perform(wheel, kStep, kEndStep);
        EXPECT_EQ(Real(At(wheel)[v::angle]), c.after) << c.turn << " from " << c.before;
        Clear({obj::obj_platform_ferris});
    }
}

// A rider on a platform, whole steps run: his x stays where it is and his y is set 15 rows over
// the platform's top as it stood before the wheel moved it; in cape flight he is left alone.
TEST_F(Ferris, ARiderKeepsHisX) {
    for (const double state : {0.0, 2.0}) {
        const Value wheel = Wheel();
        world.Step(3);
        const Value platform = Item(wheel, v::platform, 0);
        const double x = std::floor(Real(At(platform).x)) + 16;
        const Value rider = Player(x, Real(At(platform).bbox_top) - 1);
        At(rider)[v::state] = state;
        for (int step = 0; step < 30; ++step) {
            const double top = Real(At(platform).bbox_top), y = Real(At(rider).y);
            world.Step(1);
            const std::string what = "state " + std::to_string(state) + " step " + std::to_string(step);
            EXPECT_EQ(Real(At(rider).x), x) << what;
            EXPECT_EQ(Real(At(rider).y), state == 2 ? y : std::ceil(top - 15)) << what;
        }
        Clear({obj::obj_terrain_player, obj::obj_platform_ferris, obj::obj_platform_ferris_platform,
               obj::obj_platform_ferris_chain});
    }
}
