// The view block's cycle, its swap item and used state; the star block's coin and 1-up by the
// coins counted; the wood block's side hits and its released item; the quaver block's items 16
// pixels out.
#include "Blocks6World.h"

#include <string>

using namespace blocks_test;

namespace {
class Rewards : public Blocks6World {};
constexpr int kAlarm = 2;
}  // namespace

// Mushroom, fire flower, 1-up, star and mushroom again, 90 steps apart.
TEST_F(Rewards, ViewBlockCyclesItsItemEvery90Steps) {
    CInstance* b = Make("obj_viewblock", 64, 100);
    EXPECT_EQ(Num(b, v::swap), kMushroomSprite);
    EXPECT_EQ(Value(At(b).alarm[2]).Real(), 90);
    world.Step(89);
    EXPECT_EQ(Num(b, v::swap), kMushroomSprite);
    world.Step(1);
    EXPECT_EQ(Num(b, v::swap), kFireFlowerSprite);
    std::vector<double> next;
    for (int k = 0; k < 3; ++k) {
        world.RunEvent(b, kAlarm, 2);
        next.push_back(Num(b, v::swap));
        EXPECT_EQ(Value(At(b).alarm[2]).Real(), 90);
    }
    EXPECT_EQ(next, (std::vector<double>{kOneUpSprite, kStarSprite, kMushroomSprite}));
}

// The hit hands the swap item the block's item and the steps left to its next change (the star
// animating at 0.3); the block stays a used, solid block at its start, its cycle stopped, and a
// second hit gives nothing.
TEST_F(Rewards, ViewBlockHitReleasesTheSwapAndStaysUsed) {
    struct Case {
        int swap, left;
        double speed;
    } cases[] = {{kFireFlowerSprite, 60, 0}, {kStarSprite, 12, 0.3}, {kMushroomSprite, 90, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swap);
        CInstance* b = Make("obj_viewblock", 64, 100);
        At(b)[v::swap] = c.swap;
        At(b).alarm[2] = c.left + 1;  // the bump's step counts it down once
        BumpFromBelow(b);
        ASSERT_EQ(Count(obj::obj_powerup_swap), 1);
        txl::Instance swap = First(obj::obj_powerup_swap);
        EXPECT_EQ(Place(swap), (std::vector<double>{72, 100}));
        EXPECT_EQ(Value(swap.sprite_index).Real(), c.swap);
        EXPECT_EQ(Value(swap.alarm[0]).Real(), c.left);
        EXPECT_FLOAT_EQ(float(Value(swap.image_speed).Real()), float(c.speed));
        EXPECT_TRUE(At(b)[v::ready2].Get() == true);
        world.Step(120);
        EXPECT_TRUE(Alive(b));
        EXPECT_EQ(Num(b, v::ready), 1);
        EXPECT_EQ(At(b).y.Real(), 100);
        EXPECT_EQ(Num(b, v::swap), c.swap);
        EXPECT_EQ(Count(obj::obj_emptyblock), 0);
        BumpFromBelow(b);
        EXPECT_EQ(Count(obj::obj_powerup_swap), 1);
        Clear({obj::obj_viewblock, obj::obj_powerup_swap});
    }
}

// The window's item 8 pixels over the rounded block, under the block; the star animates at half a
// frame a draw, the others show frame 0; a used block shows no item.
TEST_F(Rewards, ViewBlockDrawsItsItemThroughTheWindow) {
    CInstance* b = Make("obj_viewblock", 64.4, 99.6);
    for (int swap : {kFireFlowerSprite, kStarSprite}) {
        SCOPED_TRACE(swap);
        At(b)[v::swap] = swap;
        std::vector<std::vector<double>> items;
        for (int draw = 0; draw < 3; ++draw) {
            richtext_test::Calls calls(Watched({"draw_sprite", "draw_sprite_ext"}));
            world.RunEvent(b, 8, 0);
            ASSERT_EQ(calls.log.size(), 2u);
            ASSERT_EQ(calls.log[0].name, "draw_sprite");
            const std::vector<Value>& a = calls.log[0].args;
            items.push_back({a[0].Real(), a[1].Real(), a[2].Real(), a[3].Real()});
            EXPECT_EQ(calls.log[1].args[0].Real(), Value(At(b).sprite_index).Real());
            EXPECT_EQ(calls.log[1].args[2].Real(), 64);
            EXPECT_EQ(calls.log[1].args[3].Real(), 100);
        }
        const double s = swap;
        if (swap == kStarSprite)
            EXPECT_EQ(items, (std::vector<std::vector<double>>{{s, 0.5, 64, 92}, {s, 1, 64, 92}, {s, 1.5, 64, 92}}));
        else
            EXPECT_EQ(items, (std::vector<std::vector<double>>{{s, 0, 64, 92}, {s, 0, 64, 92}, {s, 0, 64, 92}}));
    }
    At(b)[v::ready2] = true;
    richtext_test::Calls calls(Watched({"draw_sprite", "draw_sprite_ext"}));
    world.RunEvent(b, 8, 0);
    EXPECT_TRUE(calls.Of("draw_sprite").empty());
    EXPECT_EQ(calls.Of("draw_sprite_ext").size(), 1u);
}

// Under 30 coins the hit pops a block coin 16 above the block, which counts itself; with 30 or
// more when the bump ends a 1-up rises 8 right of the block; 29 gives both. A POW blast bumps the
// block the same way. The block is a used block after.
TEST_F(Rewards, StarBlockGivesByTheCoinsCounted) {
    struct Case {
        double coins;
        bool pow;
        int coin, oneUp;
    } cases[] = {{0, false, 1, 0}, {10, false, 1, 0}, {29, false, 1, 1}, {30, false, 0, 1},
                 {45, false, 0, 1}, {10, true, 1, 0}, {30, true, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coins << (c.pow ? " pow" : " bump"));
        At(controller)[v::coins] = c.coins;
        CInstance* b = Make("obj_starblock", 64, 100);
        if (c.pow) {
            CInstance* blast = Make("obj_powblock_killer", 72, 108);
            At(blast).image_xscale = 1;
            At(blast).image_yscale = 1;
            world.Step(1);
            Clear({obj::obj_powblock_killer});
        } else {
            BumpFromBelow(b);
        }
        EXPECT_EQ(Num(b, v::ready), 1);
        EXPECT_EQ(Count(obj::obj_blockcoin), c.coin);
        if (c.coin) EXPECT_EQ(Value(First(obj::obj_blockcoin).xstart).Real(), 72);
        if (c.coin) EXPECT_EQ(Value(First(obj::obj_blockcoin).ystart).Real(), 84);
        EXPECT_EQ(Num(controller, v::coins), c.coins + c.coin);
        for (int step = 0; step < 40 && Alive(b); ++step) world.Step(1);
        EXPECT_FALSE(Alive(b));
        ASSERT_EQ(Count(obj::obj_powerup_sprout), c.oneUp);
        if (c.oneUp) {
            EXPECT_EQ(Value(First(obj::obj_powerup_sprout).sprite_index).Real(), kOneUpSprite);
            EXPECT_EQ(Value(First(obj::obj_powerup_sprout).xstart).Real(), 72);
        }
        ASSERT_EQ(Count(obj::obj_emptyblock), 1);
        EXPECT_EQ(Place(First(obj::obj_emptyblock)), (std::vector<double>{64, 100}));
        Clear({obj::obj_emptyblock, obj::obj_blockcoin, obj::obj_powerup_sprout});
    }
}

// The world map's reset of the level state (on each visit) starts the count again: 40 coins from
// an earlier level give a coin, not a 1-up.
TEST_F(Rewards, StarBlockCountsFromTheLastMapVisit) {
    At(controller)[v::coins] = 40;
    scr::variable_global_reset();
    EXPECT_EQ(Num(controller, v::coins), 0);
    CInstance* b = Make("obj_starblock", 64, 100);
    BumpFromBelow(b);
    EXPECT_EQ(Count(obj::obj_blockcoin), 1);
    for (int step = 0; step < 40 && Alive(b); ++step) world.Step(1);
    EXPECT_EQ(Count(obj::obj_powerup_sprout), 0);
}

// A player touching a side at y + 8, not wholly above the top, is pushed away at 3 and the block
// knocked the other way at 2.25 for 4 steps; back at its start the block lets its item rise 8
// pixels right of it, and can be hit again. A player on top, or a block still moving, gives no hit.
TEST_F(Rewards, WoodBlockSideHits) {
    struct Case {
        const char* side;
        double px, feet;  // the puppet's x and bottom row (the block spans 64..79, 100..115)
        bool busy, hit;
        double push, knock;
    } cases[] = {
        {"left", 56, 115, false, true, -3, 2.25},   {"right", 88, 115, false, true, 3, -2.25},
        {"left, feet at the strip", 56, 108, false, true, -3, 2.25}, {"on top", 72, 99, false, false, 0, 0},
        {"beside, above the strip", 56, 107, false, false, 0, 0}, {"left, busy", 56, 115, true, false, 0, 0},
        {"a pixel off", 55, 115, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        CInstance* b = Make("obj_woodblock", 64, 100);
        At(b)[v::sprout] = 5;  // a mushroom
        if (c.busy) At(b)[v::ready] = 1;
        CInstance* p = Player(c.px, c.feet);
        world.Step(1);
        EXPECT_EQ(At(p).hspeed.Real(), c.push);
        EXPECT_EQ(Playing(kBumpSound), c.hit);
        if (c.hit) {
            EXPECT_EQ(At(b).hspeed.Real(), c.knock);
            EXPECT_EQ(At(b).x.Real(), 64 + c.knock);
            world.Step(4);  // four steps knocked, stopped in the fifth
            EXPECT_EQ(At(b).hspeed.Real(), 0);
            EXPECT_EQ(At(b).x.Real(), 64 + 4 * c.knock);
            Clear({obj::obj_playerparent});
            EXPECT_EQ(Count(obj::obj_powerup_sprout), 0);
            EXPECT_GT(StepsToRest(b), 0);
            EXPECT_EQ(At(b).x.Real(), 64);
            ASSERT_EQ(Count(obj::obj_powerup_sprout), 1);
            EXPECT_EQ(Value(First(obj::obj_powerup_sprout).sprite_index).Real(), kMushroomSprite);
            EXPECT_EQ(Value(First(obj::obj_powerup_sprout).xstart).Real(), 72);
            EXPECT_EQ(Num(b, v::sprout), 0);
            // Again: a bump and no item.
            BumpFromBelow(b);
            EXPECT_EQ(Num(b, v::ready), 1);
            EXPECT_GT(StepsToRest(b), 0);
            EXPECT_EQ(Count(obj::obj_powerup_sprout), 1);
        } else {
            EXPECT_EQ(At(b).hspeed.Real(), 0);
            EXPECT_EQ(Num(b, v::ready), c.busy ? 1 : 0);
        }
        Clear({obj::obj_woodblock, obj::obj_playerparent, obj::obj_powerup_sprout});
        bi::audio_stop_all();
    }
}

// Coins and the beanstalk never stay in a wood block; other items do. A POW blast bumps it and
// its item comes out; it never breaks.
TEST_F(Rewards, WoodBlockKeepsNoCoinsAndTakesABlastAsABump) {
    struct Case {
        int code;
        bool kept;
    } cases[] = {{1, false}, {2, false}, {3, false}, {27, false}, {5, true}, {11, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CInstance* b = Make("obj_woodblock", 64, 100);
        At(b)[v::sprout] = c.code;
        world.Step(1);
        EXPECT_EQ(Num(b, v::sprout), c.kept ? c.code : 0);
        Clear({obj::obj_woodblock});
    }
    CInstance* b = Make("obj_woodblock", 64, 100);
    At(b)[v::sprout] = 5;
    CInstance* blast = Make("obj_powblock_killer", 72, 108);
    At(blast).image_xscale = 1;
    At(blast).image_yscale = 1;
    world.Step(1);
    Clear({obj::obj_powblock_killer});
    EXPECT_EQ(Num(b, v::ready), 1);
    EXPECT_GT(StepsToRest(b), 0);
    EXPECT_TRUE(Alive(b));
    EXPECT_EQ(Count(obj::obj_shard), 0);
    EXPECT_EQ(Count(obj::obj_powerup_sprout), 1);
}

// The quaver block's items come out 16 pixels right of it: at once on top when bounced, rising
// at the reset when hit from below; code 9 by the form; the codes with no item sprite (3, 4 and
// 13) or no object (14) give nothing either way, and leave the block empty.
TEST_F(Rewards, QuaverBlockItemsSixteenPixelsOut) {
    struct Case {
        int code;
        double powerup;
        int object;  // what the bounce makes at once, -1 nothing
        bool rises;  // a rising item at the reset after a hit from below
    } cases[] = {
        {5, 0, obj::obj_mushroom, true}, {9, 0, obj::obj_mushroom, true}, {9, 1, obj::obj_feather_sprout, true},
        {8, 1, obj::obj_feather_sprout, true}, {3, 0, -1, false}, {4, 0, -1, false}, {13, 0, -1, false},
        {14, 0, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " form " << c.powerup);
        G[v::powerup] = c.powerup;
        CInstance* bounced = Make("obj_quaverblock", 64, 100);
        At(bounced)[v::sprout] = c.code;
        UserEvent(bounced, 1);
        EXPECT_EQ(Num(bounced, v::sprout), 0);
        if (c.object >= 0) {
            ASSERT_EQ(Count(c.object), 1);
            EXPECT_EQ(Place(First(c.object)), (std::vector<double>{80, 100}));
            if (c.object == obj::obj_feather_sprout)
                EXPECT_EQ(Value(First(c.object).alarm[kFeatherSproutAlarm]).Real(), 1);
            else
                EXPECT_EQ(First(c.object)[v::permission].Get().Real(), 0);
        } else {
            EXPECT_EQ(Count(obj::obj_mushroom) + Count(obj::obj_feather_sprout), 0);
        }
        UserEvent(bounced, 1);  // a second bounce gives nothing
        EXPECT_EQ(Count(obj::obj_mushroom) + Count(obj::obj_feather_sprout), c.object >= 0 ? 1 : 0);
        Clear({obj::obj_quaverblock, obj::obj_mushroom, obj::obj_feather_sprout});

        CInstance* hit = Make("obj_quaverblock", 64, 100);
        At(hit)[v::sprout] = c.code;
        BumpFromBelow(hit);
        EXPECT_GT(StepsToRest(hit), 0);
        EXPECT_EQ(Num(hit, v::sprout), 0);
        ASSERT_EQ(Count(obj::obj_powerup_sprout), c.rises ? 1 : 0);
        if (c.rises) EXPECT_EQ(Value(First(obj::obj_powerup_sprout).xstart).Real(), 80);
        Clear({obj::obj_quaverblock, obj::obj_powerup_sprout, obj::obj_mushroom, obj::obj_feather_sprout});
    }
}
