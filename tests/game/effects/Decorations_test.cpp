// The notes, seaweed, cloud puffs, blobs, the big box, butterflies and the effects' parent.
#include "EffectsWorld.h"

#include <set>

using namespace effects_test;

namespace {

using Decorations = EffectsFixture<>;

// Shrinking by a fortieth a step on whole pixels (the note falling): drawn last at 0.025 in
// step 39, gone in step 40.
TEST_F(Decorations, NotesAndCloudPuffsLiveFortySteps) {
    for (int object : {obj::obj_note, obj::obj_cloud}) {
        const Value made = Make(50.5, 50.5, object);
        struct Row {
            int step;
            double scale;
        };
        int at = 0;
        for (const Row& r : {Row{1, 0.975}, Row{20, 0.5}, Row{39, 0.025}}) {
            Calls calls({{"draw_sprite_ext", nullptr}});
            world.Step(r.step - at);
            at = r.step;
            ASSERT_TRUE(Alive(made)) << object << " step " << r.step;
            EXPECT_NEAR(Num(made, v::scale), r.scale, 1e-9) << object << " step " << r.step;
            const std::vector<Value> last = calls.Of("draw_sprite_ext").back();
            EXPECT_EQ(Numbers(last, 2), (std::vector<double>{bi::round(txl::Of(made).x).Real(), bi::round(txl::Of(made).y).Real(), Num(made, v::scale), Num(made, v::scale), 0,
                                                             Value(txl::Of(made).image_blend).Real(), 1}))
                << object;
        }
        world.Step(1);
        EXPECT_FALSE(Alive(made)) << object;
    }
    const Value small = Make(50, 50, obj::obj_cloud);
    txl::Of(small)[v::scale] = 0.02;
    world.Step(1);
    EXPECT_FALSE(Alive(small)) << "a puff set below 0.025 goes in the next step";
}

// A note: still, one of two frames, gravity 0.1, each tint channel at least half-way to white.
TEST_F(Decorations, NotesArePastel) {
    std::set<double> frames;
    for (int i = 0; i < 24; ++i) {
        const Value note = Make(50, 50, obj::obj_note);
        txl::Instance n = txl::Of(note);
        EXPECT_EQ(n.image_speed.Real(), 0);
        EXPECT_FLOAT_EQ(n.gravity.Real(), 0.1);
        frames.insert(n.image_index.Real());
        const Colour tint = ColourOf(Value(n.image_blend.Real() + 0xFF000000u));
        for (int channel : {tint.r, tint.g, tint.b}) EXPECT_GE(channel, 127);
        bi::instance_destroy(note);
    }
    EXPECT_EQ(frames, (std::set<double>{0, 1}));
}

// Pieces 16 apart, each choosing from the pieces made before it: nothing above, 1252 (the top);
// one above and none 16 below, 1251 (the bottom); both, the object's own sprite.
TEST_F(Decorations, SeaweedPiecesByTheirNeighbours) {
    const int own = kAssetIndex("spr_actor_block").Int();
    struct Case {
        std::vector<double> ys;         // created in this order, at x 64
        std::vector<int> sprites;
    };
    const Case cases[] = {
        {{100}, {1252}},
        {{100, 116}, {1252, 1251}},
        {{100, 132, 116}, {1252, 1252, own}},
        {{100, 140, 116}, {1252, 1252, 1251}},  // a gap of more than 16 below
    };
    for (const Case& c : cases) {
        std::vector<Value> pieces;
        for (double y : c.ys) pieces.push_back(Make(64, y, obj::obj_seaweed));
        std::vector<int> got;
        for (const Value& p : pieces) got.push_back(Value(txl::Of(p).sprite_index).Int());
        EXPECT_EQ(got, c.sprites);
        EXPECT_FLOAT_EQ(txl::Of(pieces[0]).image_speed.Real(), 0.15);
        for (const Value& p : pieces) bi::instance_destroy(p);
    }
}

// Fading 0.01 a step from full: 100 steps, still there after 99.
TEST_F(Decorations, BlobFadesInAHundredSteps) {
    const Value blob = Make(80, 80, obj::obj_blob);
    EXPECT_TRUE(bi::variable_instance_get({blob, "path_index"}) == 6);
    world.Step(99);
    ASSERT_TRUE(Alive(blob));
    EXPECT_NEAR(txl::Of(blob).image_alpha.Real(), 0.01, 1e-6);
    world.Step(1);
    EXPECT_FALSE(Alive(blob));
}

TEST_F(Decorations, BigBoxKeepsItsFrame) {
    const Value box = Make(0, 0, obj::obj_bigbox);
    world.Step(5);
    EXPECT_EQ(txl::Of(box).image_index.Real(), 0);
    EXPECT_EQ(txl::Of(box).image_speed.Real(), 0);
}

// One of three butterflies on path 4 or 5, flapping at three quarters of its path speed.
TEST_F(Decorations, ButterfliesFlapAsFastAsTheyFly) {
    for (int i = 0; i < 6; ++i) {
        const Value fly = Make(100, 100, obj::obj_butterfly);
        const int sprite = Value(txl::Of(fly).sprite_index).Int();
        EXPECT_TRUE(sprite == 299 || sprite == 300 || sprite == 301) << sprite;
        const double path = bi::variable_instance_get({fly, "path_index"}).Real();
        EXPECT_TRUE(path == 4 || path == 5) << path;
        const double speed = bi::variable_instance_get({fly, "path_speed"}).Real();
        EXPECT_TRUE(speed >= 0.5 && speed < 2.5) << speed;
        world.Step(1);
        EXPECT_FLOAT_EQ(txl::Of(fly).image_speed.Real(), speed * 0.75);
        bi::instance_destroy(fly);
    }
}

// Whole pixels, halves to the even neighbour.
TEST_F(Decorations, EffectsParentRoundsToWholePixels) {
    struct Case {
        double at, rounded;
    };
    for (const Case& c : {Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{7.25, 7}, Case{7.75, 8}}) {
        const Value e = Make(c.at, c.at + 100, obj::obj_effectsparent);
        world.Step(1);
        EXPECT_EQ(txl::Of(e).x.Real(), c.rounded) << c.at;
        EXPECT_EQ(txl::Of(e).y.Real(), c.rounded + 100) << c.at;
        bi::instance_destroy(e);
    }
}

}  // namespace
