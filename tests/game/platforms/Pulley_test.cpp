// The pulley: the left scale makes its partner after 2 steps and the ropes after 3; a rider
// brings the pair to speed 1 and his leaving stops it; lifted past its rope's top a scale breaks
// the pair once, both fall and come back when both starts are out of view.
#include "PlatformsWorld.h"

#include <string>

using namespace platforms_test;

namespace {
class Pulley : public PlatformsWorld {
protected:
    // The left scale at (100, 100), run until its partner and both ropes are made.
    Value Pair() {
        const Value left = Make(100, 100, obj::obj_platform_pulley);
        world.Step(5);
        return left;
    }
    static Value Partner(const Value& scale) { return At(scale)[v::parent]; }
    static int Count(int object) { return static_cast<int>(Real(bi::instance_number({object}))); }
    void TearDown() override {
        Clear({obj::obj_terrain_player, obj::obj_platform_pulley, obj::obj_platform_pulley_rope, obj::obj_score});
        PlatformsWorld::TearDown();
    }
};
}  // namespace

TEST_F(Pulley, ItMakesItsPartnerThenTheRopes) {
    const Value left = Make(100, 100, obj::obj_platform_pulley);
    struct Row {
        int step, scales, ropes;
    } const timeline[] = {{1, 1, 0}, {2, 2, 0}, {3, 2, 1}, {4, 2, 1}, {5, 2, 2}, {20, 2, 2}};
    int step = 0;
    for (const Row& r : timeline) {
        while (step < r.step) {
            world.Step(1);
            ++step;
        }
        EXPECT_EQ(Count(obj::obj_platform_pulley), r.scales) << "step " << r.step;
        EXPECT_EQ(Count(obj::obj_platform_pulley_rope), r.ropes) << "step " << r.step;
    }
    const Value right = Partner(left);
    EXPECT_EQ(Real(At(right).object_index), obj::obj_platform_pulley_right);
    EXPECT_EQ(Real(At(right).x), 228);
    EXPECT_EQ(Real(At(right).y), 100);
    EXPECT_EQ(Real(Partner(right)), Real(left));
    EXPECT_EQ(Real(At(right)[v::limit]), 36);
    EXPECT_EQ(Real(At(right).sprite_index), Real(At(left).sprite_index));
    EXPECT_EQ(Real(At(At(left)[v::rope]).y), 36);
}

// One End Step of the left scale of a linked pair at rest: a rider on top weighs 0.1 and the
// braking takes 0.025 back; one also on one-way ground at his feet weighs but ends the step there.
TEST_F(Pulley, WhoWeighsOnAScale) {
    struct Case {
        const char* what;
        double feet, state;
        bool oneWayAtFeet;
        double vspeed;
        bool placed;
    } const cases[] = {
        {"standing", 99, 0, false, 0.075, true},
        {"in cape flight", 99, 2, false, 0, false},
        {"feet under the previous y + 5", 106, 0, false, 0, false},
        {"also on one-way ground", 99, 0, true, 0.1, false},
    };
    const Value left = Pair();
    const Value right = Partner(left);
    for (const Case& c : cases) {
        At(left).vspeed = 0;
        At(right).vspeed = 0;
        At(left).yprevious = At(left).y;
        if (c.oneWayAtFeet) Make(104, c.feet, obj::obj_semisolid);
        const Value rider = Player(110, c.feet);
        At(rider).y -= 0.5;  // a placed rider lands on a whole row
        At(rider)[v::state] = c.state;
        const double y = Real(At(rider).y);
        Perform(left, kStep, kEndStep);
        EXPECT_NEAR(Real(At(left).vspeed), c.vspeed, 1e-6) << c.what;
        EXPECT_EQ(Real(At(right).vspeed), -Real(At(left).vspeed)) << c.what;
        EXPECT_EQ(Real(At(rider).y), c.placed ? 84 : y) << c.what;
        Clear({obj::obj_terrain_player, obj::obj_semisolid});
    }
}

// 0.1 of weight and 0.025 of braking a step: speed 1 in the 14th step under a rider; the right
// scale, whose events run first, is capped before the left one's weight pushes it, so it rises
// 0.05 faster in that step. Without him the descending scale's speed is 0.025 after 39 steps and
// both stop in the 40th.
TEST_F(Pulley, ARiderDrivesThePairAndItsBrakingStopsIt) {
    const Value left = Pair();
    const Value right = Partner(left);
    const Value rider = Player(110, 99);
    for (int step = 1; step <= 14; ++step) {
        world.Step(1);
        const double expected = step < 14 ? 0.075 * step : 1;
        EXPECT_NEAR(Real(At(left).vspeed), expected, 1e-5) << "step " << step;
        EXPECT_NEAR(Real(At(right).vspeed), step < 14 ? -Real(At(left).vspeed) : -1.05, 1e-5) << "step " << step;
        EXPECT_EQ(Real(At(rider).y), std::ceil(Real(At(left).bbox_top) - 16)) << "step " << step;
    }
    Clear({obj::obj_terrain_player});
    world.Step(39);
    EXPECT_NEAR(Real(At(left).vspeed), 0.025, 1e-5);
    world.Step(1);
    EXPECT_EQ(Real(At(left).vspeed), 0);
    EXPECT_EQ(Real(At(right).vspeed), 0);
    EXPECT_NEAR((100 - Real(At(right).y)) - (Real(At(left).y) - 100), 0.05, 1e-4) << "the right scale's one faster step";
}

// Lifted past 36 the right scale breaks the pair: both stop, 1000 points at the player's x - 8
// once, then they fall at 0.05 a step up to 2.5 (the left scale, whose events run last, ends each
// step at the cap); they come back together when both starts are out of view.
TEST_F(Pulley, ALiftedScaleBreaksThePairAndBothComeBack) {
    const Value left = Pair();
    const Value right = Partner(left);
    const Value rider = Player(110, 99);
    int step = 0;
    while (At(left)[v::ready] == 0 && step < 400) {
        world.Step(1);
        ++step;
    }
    ASSERT_TRUE(At(left)[v::ready] == 1) << "never broke";
    EXPECT_TRUE(At(right)[v::ready] == 1);
    EXPECT_LT(Real(At(right).y), 36);
    EXPECT_EQ(Real(At(left).vspeed), 0);
    EXPECT_EQ(Real(At(right).vspeed), 0);
    ASSERT_EQ(Count(obj::obj_score), 1);
    EXPECT_EQ(Real(At(bi::instance_find({obj::obj_score, 0})).x), Real(At(rider).x) - 8);
    Clear({obj::obj_terrain_player});
    double last = 0;
    for (int i = 0; i < 80; ++i) {
        world.Step(1);
        const double v = Real(At(left).vspeed);
        EXPECT_LE(v, 2.5) << i;
        EXPECT_GE(v, last) << i;
        last = v;
    }
    EXPECT_EQ(last, 2.5);
    EXPECT_EQ(Count(obj::obj_score) <= 1, true) << "the points are given once";
    while (At(left)[v::ready] != 2 && step < 2000) {
        world.Step(1);
        ++step;
    }
    ASSERT_TRUE(At(right)[v::ready] == 2);
    world.Step(200);
    EXPECT_TRUE(At(left)[v::ready] == 2) << "both starts are still in view";
    bi::camera_set_view_pos({camera, 600, 0});
    world.Step(1);
    for (const Value& scale : {left, right}) {
        EXPECT_TRUE(At(scale)[v::ready] == 0);
        EXPECT_EQ(Real(At(scale).y), 100);
        EXPECT_EQ(Real(At(scale).vspeed), 0);
    }
    bi::camera_set_view_pos({camera, 0, 0});
}

// The right scale runs its events before the left one (an extended name comes first in the
// object order): the scale it lifts past the rope's top breaks the pair before the left scale's
// End Step, so both fall from the same step on, side by side.
TEST_F(Pulley, BothScalesFallTogetherAfterTheBreak) {
    const Value left = Pair();
    const Value right = Partner(left);
    EXPECT_LT(obj::obj_platform_pulley_right, obj::obj_platform_pulley);
    EXPECT_LT(obj::obj_platform_pulley_rope, obj::obj_platform_pulley);
    Player(110, 99);
    for (int step = 0; At(left)[v::ready] == 0 && step < 400; ++step) world.Step(1);
    ASSERT_TRUE(At(left)[v::ready] == 1) << "never broke";
    Clear({obj::obj_terrain_player});
    for (int i = 0; i < 45; ++i) {  // up to the cap
        EXPECT_EQ(Real(At(left).gravity), Real(At(right).gravity)) << "step " << i;
        EXPECT_NEAR(Real(At(left).vspeed), Real(At(right).vspeed), 1e-5) << "step " << i;
        world.Step(1);
    }
}
