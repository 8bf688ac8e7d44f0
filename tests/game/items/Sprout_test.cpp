// The rising item: its way out of the block, the hand-over once clear, the thrown items, the big
// rise, the feather and the beanstalk, water, and the contents no item belongs to.
#include "ItemsWorld.h"

using namespace items_test;

namespace {
// The block the item comes out of: a solid square at (64, 96); the item starts at its top middle.
constexpr double kX = 72, kY = 96;

class Sprout : public ItemsWorld {
protected:
    CInstance* SproutOf(const Value& sprite, double big = 0) {
        CInstance* s = Make("obj_powerup_sprout", kX, kY);
        At(s).sprite_index = sprite;
        if (big != 0) At(s)[v::big] = big;
        return s;
    }
    // Steps until the sprout is gone (at most `most`).
    int UntilGone(CInstance* s, int most = 200) {
        int n = 0;
        while (Alive(s) && n < most) world.Step(1), ++n;
        return n;
    }
};
}  // namespace

// The way out: up when free; with the space above taken, underneath between two walls, away from
// one wall, towards the player, left without one. A sideways or downward item is handed over
// with permission 0 a pixel higher; a risen one with alarm 10 armed, and the mushroom walks right.
TEST_F(Sprout, TheItemFindsItsWayOutAndIsHandedOverWhenClear) {
    struct Case {
        const char* name;
        bool above, left, right;
        double player;  // the player's x; 0 none
        double hspeed, vspeed;
    } cases[] = {
        {"free above", false, false, false, 0, 0, -0.25},
        {"free above, walls beside", false, true, true, 0, 0, -0.25},
        {"walls on both sides", true, true, true, 0, 0, 0.25},
        {"a wall on the left", true, true, false, 0, 0.25, 0},
        {"a wall on the right", true, false, true, 0, -0.25, 0},
        {"the player to the right", true, false, false, 200, 0.25, 0},
        {"the player to the left", true, false, false, 20, -0.25, 0},
        {"the player straight above", true, false, false, kX, -0.25, 0},
        {"no player", true, false, false, 0, -0.25, 0},
    };
    for (const Case& c : cases) {
        Solid(64, 96);
        if (c.above) Solid(64, 80);
        if (c.left) Solid(48, 96);
        if (c.right) Solid(80, 96);
        if (c.player != 0) Player(c.player, 40);
        CInstance* s = SproutOf(kMushroomSprite);
        EXPECT_DOUBLE_EQ(At(s).hspeed.Real(), c.hspeed) << c.name;
        EXPECT_DOUBLE_EQ(At(s).vspeed.Real(), c.vspeed) << c.name;
        // Out after at least 62 steps, once its 16-pixel box is clear of the block.
        const int steps = UntilGone(s);
        EXPECT_GE(steps, 62) << c.name;
        EXPECT_LE(steps, 66) << c.name;
        ASSERT_EQ(Count(obj::obj_mushroom), 1) << c.name;
        txl::Instance m = First(obj::obj_mushroom);
        if (c.vspeed < 0) {
            EXPECT_EQ(Value(m[v::permission]).Real(), 1) << c.name;
            EXPECT_LT(m.y.Real(), 81) << c.name;
            world.Step(1);
            EXPECT_EQ(m.hspeed.Real(), 1) << c.name;
        } else {
            EXPECT_EQ(Value(m[v::permission]).Real(), 0) << c.name;
            EXPECT_EQ(m.hspeed.Real(), 0) << c.name;
            EXPECT_EQ(Value(m.alarm[10]).Real(), -1) << c.name;
        }
        Clear({obj::obj_solid, obj::obj_playerparent, obj::obj_physicsparent, obj::obj_powerup_sprout});
        bi::audio_stop_all();
    }
}

// The throwable items rising out of a free block fly at 2.5 from the second step and start with
// that speed; out sideways they are not thrown. A creator's big gives -3 and wins over the throw.
TEST_F(Sprout, ThrownAndBigItemsStartFast) {
    struct Case {
        int sprite;
        int32_t object;  // what the sprite stands for
        bool above;
        double big;
        bool thrown;
        double itemSpeed;  // the item's vspeed at the hand-over; 99: not looked at
    } cases[] = {
        {kQSwitchSprite, obj::obj_qswitch, false, 0, true, -2.5}, {kKeySprite, obj::obj_key, false, 0, true, -2.5},
        {kEggSprite, obj::obj_egg, false, 0, true, -2.5},         {kQSwitchSprite, obj::obj_qswitch, true, 0, false, 99},
        {kMushroomSprite, obj::obj_mushroom, false, 1, false, -3}, {kQSwitchSprite, obj::obj_qswitch, false, 1, true, -3},
        {kMushroomSprite, obj::obj_mushroom, false, 0, false, 0},
    };
    for (const Case& c : cases) {
        const std::string what = "sprite " + std::to_string(c.sprite) + (c.above ? " blocked" : " free") +
                                 " big " + std::to_string(int(c.big));
        Solid(64, 96);
        if (c.above) Solid(64, 80);
        CInstance* s = SproutOf(c.sprite, c.big);
        world.Step(2);
        ASSERT_TRUE(Alive(s)) << what;
        EXPECT_TRUE(Playing(kSproutSound)) << what;
        EXPECT_EQ(Num(s, v::bouncy), c.thrown ? 1 : 0) << what;
        EXPECT_EQ(Num(s, v::ready), c.thrown ? 1 : 0) << what;
        if (c.thrown) {
            EXPECT_DOUBLE_EQ(At(s).vspeed.Real(), -2.5) << what;
            EXPECT_EQ(Value(At(s).alarm[1]).Real(), -1) << what;
        }
        // Caught at the hand-over: the step it goes, the item it left.
        int steps = 2;
        while (Alive(s) && steps < 100) world.Step(1), ++steps;
        ASSERT_FALSE(Alive(s)) << what;
        if (c.thrown) EXPECT_LT(steps, 12) << what;
        const Value item = bi::instance_find({c.object, 0});
        ASSERT_NE(item, kNoone) << what;
        if (c.itemSpeed != 99) {
            EXPECT_EQ(Value(txl::Of(item).alarm[10]).Real(), 1) << what;
            // The item's own step has not run yet in the step that made it.
            EXPECT_DOUBLE_EQ(txl::Of(item).vspeed.Real(), c.itemSpeed) << what;
        }
        Clear({obj::obj_solid, c.object, obj::obj_powerup_sprout});
        bi::audio_stop_all();
    }
}

// The feather and the beanstalk replace the sprout after two steps where it started; under a
// ceiling the vine starts a pixel right, growing down.
TEST_F(Sprout, TheFeatherAndTheBeanstalkTakeOverAtOnce) {
    struct Case {
        const char* name;
        Value sprite;
        bool ceiling;
        int32_t object;
        double dx, vspeed;
        int sound;
    } cases[] = {
        // The feather has risen a step: 2.5 less its gravity.
        {"feather", kFeatherSprite, false, obj::obj_feather_sprout, 0, -2.5 + 0.04125, kSproutSound},
        {"beanstalk", Named("spr_beanstalk"), false, obj::obj_beanstalk, 0, -1, kBeanstalkSound},
        {"beanstalk under a ceiling", Named("spr_beanstalk"), true, obj::obj_beanstalk, 1, 1, kBeanstalkSound},
    };
    for (const Case& c : cases) {
        Solid(64, 96);
        if (c.ceiling) Solid(64, 80);
        CInstance* s = SproutOf(c.sprite);
        world.Step(1);
        EXPECT_TRUE(Alive(s)) << c.name;
        const double x = At(s).x.Real();
        world.Step(1);
        EXPECT_FALSE(Alive(s)) << c.name;
        ASSERT_EQ(Count(c.object), 1) << c.name;
        EXPECT_EQ(First(c.object).xstart.Real(), x + c.dx) << c.name;
        EXPECT_EQ(First(c.object).ystart.Real(), kY) << c.name;
        EXPECT_NEAR(First(c.object).vspeed.Real(), c.vspeed, 1e-6) << c.name;
        EXPECT_TRUE(Playing(c.sound)) << c.name;
        Clear({obj::obj_solid, obj::obj_feather_sprout, obj::obj_beanstalk});
        bi::audio_stop_all();
    }
}

// An item handed over with its top edge under a water surface starts swimming.
TEST_F(Sprout, AnItemHandedOverInWaterSwims) {
    for (bool water : {true, false}) {
        Solid(64, 96);
        if (water) {
            CInstance* w = Make("obj_swim", 0, 40);
            At(w).image_xscale = 20;
            At(w).image_yscale = 10;
        }
        CInstance* s = SproutOf(kMushroomSprite);
        UntilGone(s);
        ASSERT_EQ(Count(obj::obj_mushroom), 1) << water;
        EXPECT_EQ(Value(First(obj::obj_mushroom)[v::swimming]).Truthy(), water) << water;
        Clear({obj::obj_solid, obj::obj_swim, obj::obj_physicsparent});
    }
}

// Contents no item object belongs to (no sprite, a sprite of no item) leave nothing: the sprout
// is handed over to no one and only goes.
TEST_F(Sprout, ASpriteOfNoItemLeavesNothing) {
    for (const Value& sprite : {Value(-1), scr::enum_get_sprite(14)}) {
        Solid(64, 96);
        world.Step(1);
        const double before = txl::BuiltinGlobal(v::instance_count).Real();
        CInstance* s = Make("obj_powerup_sprout", kX, kY);
        txl::Instance self{nullptr};
        TXL_WITH(Value(Id(s))) self.sprite_index = sprite;
        const int steps = UntilGone(s);
        EXPECT_LT(steps, 100);
        EXPECT_FALSE(Alive(s));
        EXPECT_EQ(txl::BuiltinGlobal(v::instance_count).Real(), before);
        Clear({obj::obj_solid});
    }
}
