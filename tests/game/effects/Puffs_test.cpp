// The one-shot puffs: how fast each plays, how long each lives, and what the spin puff, the spin
// star, the stomp and the stomp star do step by step.
#include "EffectsWorld.h"

#include <algorithm>

using namespace effects_test;

namespace {

using Puffs = EffectsFixture<>;

// Played once through the three frames at their speed, then gone: the game's sprites play a frame
// a step at image_speed 1 (the frame end itself is the engine's, within a step).
TEST_F(Puffs, AnimationEndPuffsPlayOnce) {
    struct Case {
        int object;
        double speed;
    };
    for (const Case& c : {Case{obj::obj_smoke, 0.2}, Case{obj::obj_smoke_water, 0.2}, Case{obj::obj_sparkle, 0.15},
                          Case{obj::obj_spinthump, 0.5}, Case{obj::obj_spinsmoke, 0.15}}) {
        const Value puff = Make(50, 50, c.object);
        EXPECT_FLOAT_EQ(txl::Of(puff).image_speed.Real(), c.speed) << c.object;
        EXPECT_EQ(txl::Of(puff).depth.Real(), -6) << c.object;
        EXPECT_NEAR(StepsAlive(puff, 60), 3 / c.speed, 1) << c.object;
    }
}

// The fast smoke sprite plays at 0.5 from the step after it is set; any other at 0.2.
TEST_F(Puffs, SmokeSpeedFollowsItsSprite) {
    struct Case {
        int sprite;  // -1: the object's own
        double before, after;
    };
    for (const Case& c : {Case{-1, 0.2, 0.2}, Case{1356, 0.2, 0.5}, Case{1313, 0.2, 0.2}}) {
        const Value smoke = Make(50, 50, obj::obj_smoke);
        if (c.sprite >= 0) txl::Of(smoke).sprite_index = c.sprite;
        EXPECT_FLOAT_EQ(txl::Of(smoke).image_speed.Real(), c.before) << c.sprite;
        world.Step(1);
        EXPECT_FLOAT_EQ(txl::Of(smoke).image_speed.Real(), c.after) << c.sprite;
        bi::instance_destroy(smoke);
    }
}

// Friction 0.05 a step: thrown at 2 it rests after 40 steps; thrown at nothing it stays put.
TEST_F(Puffs, SparklesComeToRest) {
    struct Row {
        int step;
        double speed;
    };
    const Value thrown = Make(100, 100, obj::obj_sparkle), still = Make(50, 50, obj::obj_sparkle);
    for (const Value& s : {thrown, still}) txl::Of(s).image_speed = 0;  // kept playing its first frame
    As(thrown, [] { return bi::motion_set({0, 2}); });
    int at = 0;
    for (const Row& r : {Row{1, 1.95}, Row{20, 1.0}, Row{39, 0.05}, Row{40, 0}, Row{45, 0}}) {
        world.Step(r.step - at);
        at = r.step;
        EXPECT_NEAR(txl::Of(thrown).speed.Real(), r.speed, 1e-5) << "step " << r.step;
    }
    EXPECT_NEAR(txl::Of(thrown).x.Real(), 100 + 2 * 40 - 0.05 * 40 * 41 / 2, 1e-3);
    EXPECT_EQ(txl::Of(still).x.Real(), 50);
    EXPECT_EQ(txl::Of(still).y.Real(), 50);
}

// The stars drawn in each step at offsets growing (2, 1) a step, last at step 15 (30, 15); alarm 0
// runs once more after the stars are gone, leaving 34 and 17.
TEST_F(Puffs, SpinSmokeStarsSpreadForFifteenSteps) {
    const Value puff = Make(40.4, 60.6, obj::obj_spinsmoke);
    for (int step = 1; step <= 18; ++step) {
        Calls calls({{"draw_sprite", nullptr}});
        world.Step(1);
        std::vector<std::vector<double>> stars;
        for (const auto& args : calls.Of("draw_sprite"))
            if (args[0] == 1355) stars.push_back(Numbers(args, 1));
        if (step <= 15) {
            const double sx = 2 * step, sy = step;
            EXPECT_EQ(stars, (std::vector<std::vector<double>>{
                                 {0, 40 + sx, 61 + sy}, {0, 40 + sx, 61 - sy}, {0, 40 - sx, 61 + sy}, {0, 40 - sx, 61 - sy}}))
                << "step " << step;
        } else {
            EXPECT_TRUE(stars.empty()) << "step " << step;
        }
    }
    EXPECT_EQ(Num(puff, v::starx), 34);
    EXPECT_EQ(Num(puff, v::stary), 17);
    EXPECT_EQ(Num(puff, v::starstop), 1);
}

// Shrinks 0.05 a step: drawn last at 0.05 in step 19, gone in step 20, never drawn at 0.
TEST_F(Puffs, SpinStarShrinksAway) {
    const Value star = Make(10, 10, obj::obj_spinstar);
    EXPECT_EQ(txl::Of(star).depth.Real(), -5);
    double last = -1;
    int steps = 0;
    while (Alive(star) && steps < 30) {
        Calls calls({{"draw_sprite_ext", nullptr}});
        world.Step(1);
        ++steps;
        for (const auto& args : calls.Of("draw_sprite_ext")) last = args[4].Real();
        if (steps == 1) EXPECT_NEAR(last, 0.95, 1e-9);
    }
    EXPECT_EQ(steps, 20);
    EXPECT_NEAR(last, 0.05, 1e-9);
}

// Two smokes of the stomp sprite drifting apart from 8 above it; gone in the alarm phase of its
// second step, so an enemy under it feels it in the first step only.
TEST_F(Puffs, StompLastsTwoStepsWithTwoSmokes) {
    const Value probe = Make(100, 100, obj::obj_stomp_probe);
    const Value stomp = Make(100, 100, obj::obj_stomp);
    EXPECT_EQ(Num(stomp, v::hitcombo), 0);
    std::vector<double> drifts;
    {
        txl::Instance self{nullptr};
        TXL_WITH(obj::obj_smoke) {
            EXPECT_EQ(self.x.Real(), 100);
            EXPECT_EQ(self.y.Real(), 92);
            EXPECT_EQ(self.sprite_index.Real(), 1313);
            drifts.push_back(self.hspeed.Real());
        }
    }
    std::sort(drifts.begin(), drifts.end());
    EXPECT_EQ(drifts, (std::vector<double>{-2, 2}));
    struct Row {
        bool alive;
        double felt;
    };
    for (const Row& r : {Row{true, 1}, Row{false, 1}, Row{false, 1}}) {
        world.Step(1);
        EXPECT_EQ(Alive(stomp), r.alive);
        EXPECT_EQ(Num(probe, v::stomps_felt), r.felt);
    }
    EXPECT_EQ(bi::instance_number(obj::obj_smoke).Real(), 2) << "the smokes live on";
}

// Fades in over 16 steps from fully transparent, then out over 23 to fully transparent again. Its
// end comes in step 39: alarm 1, set to 24 by alarm 0 in step 16, counts down in that same step's
// alarm phase, which runs the alarms in order.
TEST_F(Puffs, StompStarFadesInAndOut) {
    const Value star = Make(10, 10, obj::obj_stompstar);
    struct Row {
        int step;
        bool alive;
        double alpha;  // -1: between the ends
    };
    int at = 0;
    EXPECT_EQ(txl::Of(star).image_alpha.Real(), 0);
    for (const Row& r : {Row{8, true, -1}, Row{16, true, 1}, Row{30, true, -1}, Row{38, true, -1}, Row{39, false, 0}}) {
        world.Step(r.step - at);
        at = r.step;
        EXPECT_EQ(Alive(star), r.alive) << "step " << r.step;
        if (!r.alive) continue;
        const double alpha = txl::Of(star).image_alpha.Real();
        if (r.alpha >= 0) EXPECT_NEAR(alpha, r.alpha, 1e-6) << "step " << r.step;
        else EXPECT_TRUE(alpha > 0 && alpha < 1) << "step " << r.step << ": " << alpha;
    }
}

}  // namespace
