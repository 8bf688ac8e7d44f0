// The ice blocks: the slippery marker over the block that goes with it, the break into four ice
// shards, the blows of the stone brick that break it uncounted, and the melt of the blocks that
// hold a coin or a muncher, by each kind of fire and its reach.
#include "Blocks3World.h"

#include <string>
#include <vector>

using namespace blocks_test;

namespace {
constexpr int kIceShards = 1261, kSmokePuff = 1313;

class Ice : public Blocks3World {
protected:
    void TearDown() override {
        Clear({obj::obj_iceblock_coin, obj::obj_iceblock_muncher, obj::obj_slippery, obj::obj_muncher,
               obj::obj_firebro_fireball, obj::obj_firebar_ball, obj::obj_plantfire});
        Blocks3World::TearDown();
    }
    static int InstancesAt(int32_t object, double x, double y) {
        int n = 0;
        txl::Instance self{nullptr};
        TXL_WITH(Value(object)) n += self.x == x && self.y == y;
        return n;
    }
    static int MarkersAt(double x, double y) { return InstancesAt(obj::obj_slippery, x, y); }
    // A fire whose box has its bottom-right corner at (right, bottom); the kinds still to come
    // have no picture yet and borrow the fireball's, so that they have a box to meet.
    CInstance* FireAt(const char* object, double right, double bottom) {
        CInstance* f = Make(object, right, bottom);
        if (At(f).sprite_index.Real() < 0) At(f).sprite_index = bi::asset_get_index("spr_fireball");
        At(f).x = right - (At(f).bbox_right.Real() - right);
        At(f).y = bottom - (At(f).bbox_bottom.Real() - bottom);
        At(f).hspeed = 0;
        At(f).vspeed = 0;
        At(f).gravity = 0;
        return f;
    }
};
}  // namespace

// Every ice block puts one marker on the cell over its top-left cell; the marker goes in the same
// step as the block, by a break or a melt.
TEST_F(Ice, TheMarkerOverTheBlockGoesWithIt) {
    for (const char* object : {"obj_iceblock", "obj_iceblock_scaled", "obj_iceblock_coin", "obj_iceblock_muncher"}) {
        CInstance* b = Make(object, 96, 112);
        EXPECT_EQ(MarkersAt(96, 96), 1) << object;
        EXPECT_EQ(Count(obj::obj_slippery), 1) << object;
        EXPECT_EQ(bi::instance_exists(At(b)[v::myslip]).Truthy(), true) << object;
        const bool melts = std::string(object).find("_coin") != std::string::npos ||
                           std::string(object).find("_muncher") != std::string::npos;
        if (melts) {
            FireAt("obj_firebar_ball", 100, 120);
            StepEvent(b, 2);
        } else {
            UserEvent(b, 15);
        }
        EXPECT_FALSE(Alive(b)) << object;
        EXPECT_EQ(Count(obj::obj_slippery), 0) << object;
        Clear({obj::obj_firebar_ball, obj::obj_coin, obj::obj_muncher, obj::obj_smoke, obj::obj_shard});
        bi::audio_stop_all();
    }
}

// A stretched block's marker takes the block's scales every step; a plain one keeps its own.
TEST_F(Ice, AStretchedBlocksMarkerCoversItsTop) {
    CInstance* plain = Make("obj_iceblock", 32, 112);
    CInstance* wide = Make("obj_iceblock_scaled", 96, 112);
    for (CInstance* b : {plain, wide}) {
        At(b).image_xscale = 3;
        At(b).image_yscale = 2;
    }
    world.Step(1);
    const txl::Instance plainMark = txl::Of(At(plain)[v::myslip]), wideMark = txl::Of(At(wide)[v::myslip]);
    EXPECT_EQ(plainMark.image_xscale.Real(), 1);
    EXPECT_EQ(plainMark.image_yscale.Real(), 1);
    EXPECT_EQ(wideMark.image_xscale.Real(), 3);
    EXPECT_EQ(wideMark.image_yscale.Real(), 2);
}

// The break: its sound, four ice shards from the middle of the top-left cell whatever the size,
// the block gone.
TEST_F(Ice, TheBreakThrowsFourIceShards) {
    struct Case {
        const char* object;
        double xscale;
        int sound;
    } cases[] = {{"obj_iceblock", 1, kBreakSound}, {"obj_iceblock_scaled", 1, kShatterSound},
                 {"obj_iceblock_scaled", 4, kShatterSound}};
    for (const Case& c : cases) {
        const std::string name = std::string(c.object) + " x" + std::to_string(int(c.xscale));
        CInstance* b = Make(c.object, 64, 128);
        At(b).image_xscale = c.xscale;
        UserEvent(b, 15);
        EXPECT_TRUE(Playing(c.sound)) << name;
        EXPECT_FALSE(Alive(b)) << name;
        const std::vector<Shard> shards = Shards();
        ASSERT_EQ(shards.size(), 4u) << name;
        const double frames[] = {3, 1, 0, 2}, directions[] = {45, 60, 120, 135};
        // The room lists the newest first.
        for (size_t i = 0; i < 4; ++i) {
            const Shard& s = shards[3 - i];
            EXPECT_EQ(s.xstart, 72) << name;
            EXPECT_EQ(s.ystart, 136) << name;
            EXPECT_EQ(s.frame, frames[i]) << name;
            EXPECT_EQ(s.direction, directions[i]) << name;
            EXPECT_EQ(s.sprite, kIceShards) << name;
        }
        Clear({obj::obj_shard});
        bi::audio_stop_all();
    }
}

// A crusher that has used up its count of stone bricks still breaks a plain ice block.
TEST_F(Ice, ACrusherAtItsLimitStillBreaksIce) {
    CInstance* ice = Make("obj_iceblock", 100, 100);
    CInstance* crusher = Make("obj_slabbo_mega", 100, 86);
    At(crusher)[v::ready] = 1;
    At(crusher)[v::count] = 4;
    world.Step(1);
    EXPECT_FALSE(Alive(ice));
    EXPECT_EQ(Num(crusher, v::count), 4);
    EXPECT_EQ(Count(obj::obj_slippery), 0);
}

// The melt, by fire kind and where its box ends against the block (16 x 16 at (96, 112), its box
// 96..111 x 112..127): fireballs within 4 pixels over the top and 1 beside or below, fire bars and
// plant fire only overlapping, plant fire only on the coin block. A melt leaves smoke at the middle
// and the contents at the block's place; a fireball goes with its hit, a fire bar stays, plant
// fire goes.
TEST_F(Ice, TheMeltTable) {
    struct Case {
        const char* block;
        const char* fire;
        double right, bottom;  // the fire box's bottom-right corner
        bool melts, fireStays;
    } cases[] = {
        {"obj_iceblock_coin", "obj_fireball", 104, 108, true, false},
        {"obj_iceblock_coin", "obj_fireball", 104, 107, false, true},
        {"obj_iceblock_coin", "obj_fireball", 95, 120, true, false},
        {"obj_iceblock_coin", "obj_fireball", 94, 120, false, true},
        {"obj_iceblock_muncher", "obj_fireball", 104, 108, true, false},
        {"obj_iceblock_muncher", "obj_firebro_fireball", 104, 108, true, false},
        {"obj_iceblock_muncher", "obj_firebro_fireball", 94, 120, false, true},
        {"obj_iceblock_coin", "obj_firebar_ball", 96, 112, true, true},
        {"obj_iceblock_coin", "obj_firebar_ball", 95, 112, false, true},
        {"obj_iceblock_muncher", "obj_firebar_ball", 100, 111, false, true},
        {"obj_iceblock_coin", "obj_plantfire", 100, 120, true, false},
        {"obj_iceblock_muncher", "obj_plantfire", 100, 120, false, true},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.block) + " " + c.fire + " at " + std::to_string(int(c.right)) + "," +
                                 std::to_string(int(c.bottom));
        const bool coin = std::string(c.block) == "obj_iceblock_coin";
        const int32_t contents = coin ? obj::obj_coin : obj::obj_muncher;
        CInstance* old = Make(coin ? "obj_coin" : "obj_muncher", 0, 0);
        At(old).image_index = 2;
        CInstance* b = Make(c.block, 96, 112);
        CInstance* f = FireAt(c.fire, c.right, c.bottom);
        StepEvent(b, 2);
        EXPECT_EQ(!Alive(b), c.melts) << name;
        EXPECT_EQ(Alive(f), c.fireStays) << name;
        EXPECT_EQ(Count(contents), c.melts ? 2 : 1) << name;
        EXPECT_EQ(Count(obj::obj_slippery), c.melts ? 0 : 1) << name;
        EXPECT_EQ(InstancesAt(contents, 96, 112), c.melts ? 1 : 0) << name;
        EXPECT_EQ(InstancesAt(obj::obj_smoke, 104, 120), c.melts ? 1 : 0) << name;
        if (c.melts) {
            txl::Instance self{nullptr};
            TXL_WITH(Value(contents)) if (self.x == 96) EXPECT_EQ(self.image_index.Real(), 2) << name;
            TXL_WITH(Value(obj::obj_smoke)) if (self.x == 104) EXPECT_EQ(self.sprite_index.Real(), kSmokePuff) << name;
        }
        Clear({obj::obj_iceblock_coin, obj::obj_iceblock_muncher, obj::obj_slippery, obj::obj_coin, obj::obj_muncher,
               obj::obj_smoke, obj::obj_fireball, obj::obj_firebro_fireball, obj::obj_firebar_ball,
               obj::obj_plantfire});
        bi::audio_stop_all();
    }
}

// Two kinds of fire at once release the contents once.
TEST_F(Ice, TwoFiresReleaseTheCoinOnce) {
    CInstance* b = Make("obj_iceblock_coin", 96, 112);
    FireAt("obj_fireball", 104, 110);
    FireAt("obj_plantfire", 100, 120);
    StepEvent(b, 2);
    EXPECT_FALSE(Alive(b));
    EXPECT_EQ(Count(obj::obj_coin), 1);
    EXPECT_EQ(InstancesAt(obj::obj_smoke, 104, 120), 1);
}

// The glint: the first frame held for 60 to 180 steps, then the frames played once at 0.15.
TEST_F(Ice, TheGlintWaitsSixtyToOneHundredEightySteps) {
    for (int n = 0; n < 40; ++n) {
        CInstance* b = Make(n % 2 ? "obj_iceblock_coin" : "obj_iceblock_muncher", 16 * n, 200);
        const double wait = Value(At(b).alarm[0]).Real();
        EXPECT_GE(wait, 60);
        EXPECT_LE(wait, 180);
        EXPECT_EQ(wait, double(int(wait)));
        EXPECT_EQ(At(b).image_speed.Real(), 0);
        world.RunEvent(b, 2, 0);
        EXPECT_FLOAT_EQ(float(At(b).image_speed.Real()), 0.15f);
        At(b).image_index = 3;
        world.RunEvent(b, kOther, 7);
        EXPECT_EQ(At(b).image_speed.Real(), 0);
        EXPECT_EQ(At(b).image_index.Real(), 0);
        EXPECT_GE(Value(At(b).alarm[0]).Real(), 60);
    }
}

// The reflection's surface is made only while a player stands within the cell over the block, and
// is freed inside the same draw: none is left over either way.
TEST_F(Ice, TheReflectionLivesInsideOneDraw) {
    struct Case {
        double feet;
        bool onTop;
    } cases[] = {{111, true}, {96, true}, {95, false}, {160, false}};
    for (const char* object : {"obj_iceblock", "obj_iceblock_scaled"}) {
        for (const Case& c : cases) {
            const std::string name = std::string(object) + " feet " + std::to_string(int(c.feet));
            CInstance* b = Make(object, 96, 112);
            At(b).image_xscale = 2;
            CInstance* p = Player(100, c.feet);
            At(p)[v::xscale] = 1;
            At(p)[v::pal] = bi::asset_get_index("spr_solid");  // the puppet has no character's palette
            const Value target = bi::surface_create({320, 240});
            bi::surface_set_target(target);
            world.RunEvent(b, 8, 0);
            bi::surface_reset_target();
            bi::surface_free(target);
            const Value surf = At(b)[v::surf];
            EXPECT_EQ(surf != -1, c.onTop) << name;
            if (c.onTop) EXPECT_FALSE(bi::surface_exists(surf).Truthy()) << name;
            Clear({obj::obj_blockparent, obj::obj_brick_stone, obj::obj_slippery, obj::obj_playerparent});
        }
    }
}
