// The rings: the item ring's colour and sparkles by `blend`, its growth and life; the POW ring's
// growth, fade and hue; the blend mode back to normal after each draw.
#include "EffectsWorld.h"

using namespace effects_test;

namespace {

using Rings = EffectsFixture<>;

// The colours and sparkle sprites by blend, the draws of one step, with the blend mode at each.
struct Drawn {
    std::vector<std::vector<Value>> sprites;  // draw_sprite_ext calls under additive blending
    std::vector<double> modes;                // every blend mode set
};
Drawn StepDrawn(GameWorld& world) {
    Calls calls({{"draw_sprite_ext", nullptr}, {"gpu_set_blendmode", nullptr}});
    world.Step(1);
    Drawn d;
    double mode = 0;
    for (const Calls::Entry& e : calls.log) {
        if (e.name == "gpu_set_blendmode") d.modes.push_back(mode = e.args[0].Real());
        if (e.name == "draw_sprite_ext" && mode == 1) d.sprites.push_back(e.args);
    }
    return d;
}

TEST_F(Rings, ItemRingByBlend) {
    struct Case {
        double blend;
        Value colour;  // undefined: nothing drawn
        int sparkle;   // -1: none thrown
    };
    const Case cases[] = {{0, bi::make_colour_rgb({18, 254, 5}), 1328},
                          {1, bi::make_colour_rgb({254, 230, 5}), 1330},
                          {2, Value(), -1}};
    for (const Case& c : cases) {
        const Value ring = Make(60.4, 80.6, obj::obj_ring);
        const Value ringX = txl::Of(ring).x, ringY = txl::Of(ring).y;
        txl::Of(ring)[v::blend] = c.blend;
        for (int step = 1; step <= 30; ++step) {
            const Drawn d = StepDrawn(world);
            EXPECT_EQ(d.modes.empty() ? 0 : d.modes.back(), 0) << "blend mode left normal, step " << step;
            const int sparkles = bi::instance_number(obj::obj_sparkle).Int();
            if (step == 1) EXPECT_EQ(sparkles, 0);
            if (step == 2 || step == 3) EXPECT_EQ(sparkles, c.sparkle < 0 ? 0 : 12) << "blend " << c.blend << " step " << step;
            if (step == 2 && c.sparkle >= 0) {
                txl::Instance self{nullptr};
                TXL_WITH(Value(obj::obj_sparkle)) {
                    EXPECT_EQ(self.sprite_index.Real(), c.sparkle);
                    EXPECT_TRUE(self.xstart == ringX && self.ystart == ringY);
                    EXPECT_FLOAT_EQ(self.image_speed.Real(), 0.125);
                    EXPECT_TRUE(self.speed >= 0.5 - 0.05 && self.speed <= 2);
                }
            }
            if (step == 30) {
                EXPECT_FALSE(Alive(ring)) << "gone in step 30 at scale 1.75";
                break;
            }
            ASSERT_TRUE(Alive(ring)) << "step " << step;
            EXPECT_NEAR(Num(ring, v::scale), 0.25 + 0.05 * step, 1e-9);
            if (c.colour.IsUndefined()) {
                EXPECT_TRUE(d.sprites.empty());
                continue;
            }
            ASSERT_EQ(d.sprites.size(), 1u) << "step " << step;
            const std::vector<Value>& a = d.sprites[0];
            EXPECT_EQ(Numbers(a, 1), (std::vector<double>{-1, 60, 81, Num(ring, v::scale), Num(ring, v::scale), 0,
                                                          c.colour.Real(), Num(ring, v::alpha)}));
        }
        txl::Instance self{nullptr};
        TXL_WITH(obj::obj_sparkle) bi::instance_destroy();
    }
}

// Grows 0.02 a step; fades 0.05 a step once past 0.5 (from step 26), gone in step 45; the hue
// goes up 5 a step and wraps past 255 to 5.
TEST_F(Rings, PowRingGrowsFadesAndCyclesItsHue) {
    const Value ring = Make(30, 30, obj::obj_ring_pow);
    struct Row {
        int step;
        double scale, alpha, hue;
    };
    const Row rows[] = {{1, 0.02, 1, 5}, {25, 0.5, 1, 125}, {26, 0.52, 0.95, 130}, {44, 0.88, 0.05, 220}};
    int at = 0;
    for (const Row& r : rows) {
        Drawn d;
        while (at < r.step) {
            d = StepDrawn(world);
            ++at;
        }
        ASSERT_TRUE(Alive(ring)) << "step " << r.step;
        EXPECT_NEAR(txl::Of(ring).image_xscale.Real(), r.scale, 1e-6) << "step " << r.step;
        EXPECT_NEAR(txl::Of(ring).image_yscale.Real(), r.scale, 1e-6) << "step " << r.step;
        EXPECT_NEAR(txl::Of(ring).image_alpha.Real(), r.alpha, 1e-6) << "step " << r.step;
        EXPECT_EQ(Num(ring, v::hue), r.hue) << "step " << r.step;
        ASSERT_EQ(d.sprites.size(), 1u);
        EXPECT_EQ(d.sprites[0][7].Real(), bi::merge_colour({0xFFFFFF, bi::make_color_hsv({r.hue, 255, 255}), 0.5}).Real());
        EXPECT_EQ(d.modes.back(), 0);
    }
    world.Step(1);
    EXPECT_FALSE(Alive(ring)) << "gone in step 45";

    const Value wrap = Make(30, 30, obj::obj_ring_pow);
    txl::Of(wrap)[v::hue] = 255;
    world.Step(1);
    EXPECT_EQ(Num(wrap, v::hue), 5);
}

}  // namespace
