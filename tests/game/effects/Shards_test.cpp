// Debris: the drift and fall of a shard, its animation by sprite, the flash palettes, where it goes;
// the arrow halves' spin; the switch pieces' gravity and margins.
#include "EffectsWorld.h"

#include <cmath>

using namespace effects_test;

namespace {

using Shards = EffectsFixture<>;

// Launched at 6: a pixel a step sideways from the first Step, the climb kept and turned by gravity.
TEST_F(Shards, DriftOnePixelAndFall) {
    struct Case {
        double direction, hspeed, vspeed;  // after the first step
    };
    const double climb = -6 * std::sin(45 * M_PI / 180);
    for (const Case& c : {Case{45, 1, climb + 0.2}, Case{135, -1, climb + 0.2}, Case{120, -1, -6 * std::sin(120 * M_PI / 180) + 0.2},
                          Case{90, 0, -6 + 0.2}}) {
        const Value shard = scr::shard_create({100, 100, kAssetIndex("spr_effect_test"), 0, 6, c.direction});
        world.Step(1);
        EXPECT_NEAR(txl::Of(shard).hspeed.Real(), c.hspeed, 1e-6) << c.direction;
        EXPECT_NEAR(txl::Of(shard).vspeed.Real(), c.vspeed, 1e-4) << c.direction;
        EXPECT_NEAR(txl::Of(shard).x.Real(), 100 + c.hspeed, 1e-4) << c.direction;
        EXPECT_FLOAT_EQ(txl::Of(shard).gravity.Real(), 0.2);
        bi::instance_destroy(shard);
    }
}

// Gone 8 pixels beyond the left, right or bottom of the view; above the top it comes back down.
TEST_F(Shards, GoneOnlyBesideOrBelowTheView) {
    struct Case {
        double x, y;
        bool gone;  // after one step, launched still
    };
    for (const Case& c : {Case{-9.5, 100, true}, Case{-7, 100, false}, Case{329.5, 100, true}, Case{327, 100, false},
                          Case{100, 248.5, true}, Case{100, 246, false}, Case{100, -500, false}}) {
        const Value shard = scr::shard_create({c.x, c.y, kAssetIndex("spr_effect_test"), 0, 0, 0});
        world.Step(1);
        EXPECT_EQ(Alive(shard), !c.gone) << c.x << "," << c.y;
        if (Alive(shard)) bi::instance_destroy(shard);
    }
    const Value high = scr::shard_create({100, -40, kAssetIndex("spr_effect_test"), 0, 6, 90});
    EXPECT_EQ(StepsAlive(high, 200) > 40, true);
    EXPECT_FALSE(Alive(high)) << "it fell out through the bottom";
}

// The frame shown step by step: 439 keeps the creator's frame, 1188 restarts at 0, another sprite
// plays on from the creator's frame.
TEST_F(Shards, AnimationBySprite) {
    struct Case {
        const char* sprite;
        std::vector<int> frames;  // floor(image_index) after steps 0 (creation), 1, 16
        double speed;             // after step 1
    };
    for (const Case& c : {Case{"spr_439", {2, 2, 2}, 0}, Case{"spr_1188", {2, 0, 2}, 0.15}, Case{"spr_effect_test", {2, 2, 1}, 0.15}}) {
        const Value shard = scr::shard_create({100, 100, kAssetIndex(c.sprite), 2, 0, 0});
        std::vector<int> got = {int(std::floor(txl::Of(shard).image_index.Real()))};
        world.Step(1);
        got.push_back(int(std::floor(txl::Of(shard).image_index.Real())));
        EXPECT_FLOAT_EQ(txl::Of(shard).image_speed.Real(), c.speed) << c.sprite;
        world.Step(15);  // 2.25 frames at 0.15 a step
        got.push_back(int(std::floor(txl::Of(shard).image_index.Real())));
        EXPECT_EQ(got, c.frames) << c.sprite;
        bi::instance_destroy(shard);
    }
}

// The flashing sprite: palettes 1, 2, 3 (the flash palette has four), then 0, every 4 steps; drawn
// through the palette only while the number is not 0, in its own colours before the first change.
TEST_F(Shards, FlashingShardCyclesThePalettes) {
    scr::pal_swap_init_system(26);
    const Value shard = scr::shard_create({100, 100, 1256, 0, 0, 0});
    txl::Of(shard).gravity = 0;
    auto drawn = [&] {
        Calls calls({{"shader_set_uniform_f", nullptr}, {"shader_set", nullptr}});
        world.Step(1);
        std::vector<double> indices;
        for (const auto& args : calls.Of("shader_set_uniform_f"))
            if (args[0] == G[v::Pal_Index]) indices.push_back(args[1].Real());
        return indices;
    };
    struct Row {
        int step;
        double flash;
    };
    const Row rows[] = {{1, 1}, {4, 1}, {5, 2}, {9, 3}, {13, 0}, {16, 0}, {17, 1}};
    int at = 0;
    std::vector<double> last;
    for (const Row& r : rows) {
        while (at < r.step) {
            last = drawn();
            ++at;
            txl::Of(shard).vspeed = 0;
            txl::Of(shard).y = 100;
        }
        EXPECT_EQ(Num(shard, v::isflashing), r.flash) << "step " << r.step;
        EXPECT_EQ(last, r.flash > 0 ? std::vector<double>{r.flash} : std::vector<double>{}) << "step " << r.step;
    }
    EXPECT_EQ(bi::shader_current().Real(), -1);
}

// The arrow halves turn ten degrees a step against their drift, and not at all without one.
TEST_F(Shards, ArrowHalvesSpinTheWayTheyDrift) {
    struct Case {
        double hspeed, angleAfter3;
    };
    for (const Case& c : {Case{2.5, -30}, Case{-0.4, 30}, Case{0, 0}}) {
        const Value half = Make(100, 100, obj::obj_shard_arrow);
        txl::Of(half).hspeed = c.hspeed;
        world.Step(3);
        EXPECT_NEAR(txl::Of(half).image_angle.Real(), c.angleAfter3, 1e-6) << c.hspeed;
        EXPECT_EQ(txl::Of(half).hspeed.Real(), c.hspeed > 0 ? 1 : c.hspeed < 0 ? -1 : 0);
        EXPECT_FLOAT_EQ(txl::Of(half).gravity.Real(), 0.2);
        bi::instance_destroy(half);
    }
}

// Straight up: no gravity, gone once within 32 pixels of the view's top; any other way: gravity
// 0.1, and margins of 16 beside and below.
TEST_F(Shards, SwitchPieces) {
    struct Case {
        double x, y, direction, gravity;
        bool gone;  // after one step, launched at speed 0
    };
    for (const Case& c : {Case{100, 100, 90, 0, false}, Case{100, 100, 270, 0.1, false}, Case{100, 31.5, 90, 0, true},
                          Case{100, 33, 0, 0.1, false}, Case{-17, 100, 180, 0.1, true}, Case{335, 100, 0, 0.1, false},
                          Case{100, 257, 270, 0.1, true}}) {
        const Value piece = Make(c.x, c.y, obj::obj_shard_switch);
        txl::Of(piece).direction = c.direction;
        world.Step(1);
        EXPECT_EQ(Alive(piece), !c.gone) << c.x << "," << c.y << " at " << c.direction;
        if (!Alive(piece)) continue;
        EXPECT_FLOAT_EQ(txl::Of(piece).gravity.Real(), c.gravity) << c.direction;
        bi::instance_destroy(piece);
    }
    const Value up = Make(100, 100, obj::obj_shard_switch);
    As(up, [] { return bi::motion_set({90, 4}); });
    // Its Step sees y before the step's motion: 100 - 4 * 18 = 28 in step 19.
    EXPECT_EQ(StepsAlive(up, 60), 19);
}

}  // namespace
