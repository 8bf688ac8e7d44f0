// The content markers: the code each gives, the first overlap read only into an empty block,
// the egg picked once, and the look markers.
#include "ItemsWorld.h"

#include <set>

using namespace items_test;

namespace {
class Markers : public ItemsWorld {};
}  // namespace

// Each marker over a question block with nothing in it: the block takes the code in the first
// step and the marker is gone; over a block whose creation code gave it one, nothing changes and
// the marker stays (and is offered again).
TEST_F(Markers, TheFirstOverlapCopiesTheCodeIntoAnEmptyBlock) {
    struct Case {
        const char* marker;
        int code;
    } cases[] = {
        {"obj_modparent", 0},
        {"obj_modifier_coin_star", 1},        {"obj_modifier_coin_multi", 2},      {"obj_modifier_coin_multi_shroom", 3},
        {"obj_modifier_coin_snake", 4},       {"obj_modifier_shroom", 5},          {"obj_modifier_fireflower", 6},
        {"obj_modifier_fireflower_alt", 7},   {"obj_modifier_feather", 8},         {"obj_modifier_feather_alt", 9},
        {"obj_modifier_star", 10},            {"obj_modifier_1up", 11},            {"obj_modifier_poison", 12},
        {"obj_modifier_watermelon_fire", 15}, {"obj_modifier_watermelon_bomb", 16}, {"obj_modifier_qswitch", 17},
        {"obj_modifier_gswitch", 18},         {"obj_modifier_trampoline", 19},     {"obj_modifier_powblock", 20},
        {"obj_modifier_detonator", 21},       {"obj_modifier_key", 22},            {"obj_modifier_egg", 23},
        {"obj_modifier_egg_r", 24},           {"obj_modifier_egg_y", 25},          {"obj_modifier_egg_b", 26},
        {"obj_modifier_beanstalk", 27},       {"obj_modifier_mushlet", 28},        {"obj_modifier_blaster", 29},
    };
    for (const Case& c : cases) {
        CInstance* empty = Block(64, 64);
        CInstance* taken = Block(128, 64, 6);
        CInstance* first = Make(c.marker, 64, 64);
        CInstance* second = Make(c.marker, 128, 64);
        EXPECT_TRUE(bi::is_int64(At(first)[v::item_id]).Truthy()) << c.marker;
        EXPECT_EQ(Num(first, v::item_id), c.code) << c.marker;
        world.Step(1);
        EXPECT_EQ(Num(empty, v::sprout), c.code) << c.marker;
        EXPECT_TRUE(bi::is_int64(At(empty)[v::sprout]).Truthy()) << c.marker;
        EXPECT_FALSE(Alive(first)) << c.marker;
        world.Step(2);
        EXPECT_EQ(Num(taken, v::sprout), 6) << c.marker;
        EXPECT_TRUE(Alive(second)) << c.marker;
        Clear({obj::obj_blockparent, obj::obj_modparent});
    }
}

// Character 1 turns a block under a multi-coin marker into the scatter block at once; not with a
// code-3 marker, nor for another character.
TEST_F(Markers, OneCharacterScattersTheMultiCoinBlock) {
    struct Case {
        double player;
        const char* marker;
        bool scatter;
    } cases[] = {
        {1, "obj_modifier_coin_multi", true},
        {1, "obj_modifier_coin_multi_shroom", false},
        {0, "obj_modifier_coin_multi", false},
        {2, "obj_modifier_coin_multi", false},
    };
    for (const Case& c : cases) {
        G[v::player] = c.player;
        CInstance* b = Block(64, 64);
        CInstance* m = Make(c.marker, 64, 64);
        world.Step(1);
        const std::string what = std::string(c.marker) + " character " + std::to_string(int(c.player));
        EXPECT_EQ(Alive(b), !c.scatter) << what;
        EXPECT_FALSE(Alive(m)) << what;
        EXPECT_EQ(Count(obj::obj_qblock_scatter), c.scatter ? 1 : 0) << what;
        if (c.scatter) EXPECT_EQ(First(obj::obj_qblock_scatter).x.Real(), 64) << what;
        Clear({obj::obj_blockparent, obj::obj_qblock_scatter, obj::obj_modparent});
    }
}

// The rainbow egg picks one of the four egg codes when it is made and keeps it; many markers
// pick all four.
TEST_F(Markers, TheRainbowEggPicksOneEggOnce) {
    std::set<int> seen;
    for (int n = 0; n < 64; ++n) {
        CInstance* m = Make("obj_modifier_egg_rainbow", 16 * (n % 16), 16 * (n / 16));
        const double code = Num(m, v::item_id);
        EXPECT_GE(code, 23);
        EXPECT_LE(code, 26);
        EXPECT_EQ(code, double(int(code)));
        seen.insert(int(code));
        world.Step(1);
        EXPECT_EQ(Num(m, v::item_id), code);
        Clear({obj::obj_modparent});
    }
    EXPECT_EQ(seen.size(), 4u);
}

// A look marker gives the block under it a look and goes; with a content marker beside it, both
// act in the same step.
TEST_F(Markers, ALookMarkerChangesTheBlocksLook) {
    struct Case {
        const char* marker;
        const char* look;
        bool still;
    } cases[] = {
        {"obj_modifier_brick", "spr_brick", false},
        {"obj_modifier_brick_flip", "spr_flipblock", true},
    };
    for (const Case& c : cases) {
        CInstance* b = Block(64, 64);
        At(b).image_index = 2;
        CInstance* look = Make(c.marker, 64, 64);
        CInstance* content = Make("obj_modifier_shroom", 64, 64);
        world.Step(1);
        EXPECT_EQ(At(b).sprite_index.Real(), Named(c.look).Real()) << c.marker;
        EXPECT_EQ(Num(b, v::sprout), 5) << c.marker;
        EXPECT_FALSE(Alive(look)) << c.marker;
        EXPECT_FALSE(Alive(content)) << c.marker;
        if (c.still) {
            EXPECT_EQ(At(b).image_speed.Real(), 0) << c.marker;
            EXPECT_LT(At(b).image_index.Real(), 0.5) << c.marker;
        }
        // The mask stays the block's square whatever it looks like.
        EXPECT_EQ(At(b).bbox_right.Real() - At(b).bbox_left.Real(), 15) << c.marker;
        Clear({obj::obj_blockparent, obj::obj_modparent});
    }
}
