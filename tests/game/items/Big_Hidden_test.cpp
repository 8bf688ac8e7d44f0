// The big question block's contents out of its middle and its big used block, and the hidden
// question block revealed from below or by a kicked shell, with its 1-up memory.
#include "CarryWorld.h"

using namespace items_test;

namespace {
constexpr int kBigUsedSprite = 1181;

class BigHidden : public CarryWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_blockparent, obj::obj_emptyblock, obj::obj_blockcoin, obj::obj_powerup_sprout, obj::obj_qblock_hidden,
               obj::obj_shell_kicked, obj::obj_playerparent, obj::obj_score, obj::obj_sparkle, obj::obj_shard,
               obj::obj_powblock_killer});
        CarryWorld::TearDown();
    }
    CInstance* Big(double sprout) {
        CInstance* b = Make("obj_qblock_big", 96, 96);
        At(b)[v::sprout] = bi::int64(sprout);
        return b;
    }
    CInstance* Hidden(double sprout = 0) {
        CInstance* h = Make("obj_qblock_hidden", 96, 96);  // columns and rows 96 .. 111
        At(h)[v::sprout] = bi::int64(sprout);
        return h;
    }
};
}  // namespace

// Hit, the big block pays its coin from (x + 16, ystart - 16); when the bump ends it gives its item
// from (x + 16, y), big, and becomes the big used block. Multi-coin blocks pay on only for
// character 0 while the time allows, the mushroom after ten coins; a 1-up block's used block gives
// two more 72 and 144 steps on, remembered nowhere; code 4 lets out an item without a sprite.
TEST_F(BigHidden, TheBigBlock) {
    struct Case {
        const char* what;
        double sprout;
        int character;
        double coins, timer;
        bool coin, waitsAgain;
        int item;  // the item's sprite, -2: none
        bool bigItem;
    } cases[] = {
        {"empty", 0, 0, 0, 0, true, false, -2, false},
        {"multi-coin, character 0", 2, 0, 0, 0, true, true, -2, false},
        {"multi-coin, character 1", 2, 1, 0, 0, true, false, -2, false},
        {"multi-coin mushroom, time out", 3, 0, 9, 2, true, false, kMushroomSprite, true},
        {"multi-coin mushroom, character 1", 3, 1, 0, 0, true, false, -2, false},
        {"mushroom", 5, 0, 0, 0, false, false, kMushroomSprite, true},
        {"1-up", kOneUpCode, 0, 0, 0, false, false, kOneUpSprite, true},
        {"coin snake", 4, 0, 0, 0, false, false, -1, true},
    };
    for (const Case& c : cases) {
        G[v::player] = c.character;
        CInstance* b = Big(c.sprout);
        const Value key = Id(b);
        At(b)[v::coins] = c.coins;
        At(b)[v::timer] = c.timer;
        HeadHit(b);
        ASSERT_EQ(Count(obj::obj_blockcoin), c.coin ? 1 : 0) << c.what;
        if (c.coin) {
            EXPECT_EQ(First(obj::obj_blockcoin).x.Real(), 112) << c.what;
            EXPECT_EQ(First(obj::obj_blockcoin).y.Real(), 80) << c.what;
        }
        EXPECT_EQ(Count(obj::obj_coinsnake), 0) << c.what;
        world.Step(20);
        EXPECT_EQ(Alive(b), c.waitsAgain) << c.what;
        if (c.waitsAgain) EXPECT_EQ(Num(b, v::ready), 0) << c.what;
        else {
            ASSERT_EQ(Count(obj::obj_emptyblock), 1) << c.what;
            const txl::Instance used = First(obj::obj_emptyblock);
            EXPECT_EQ(used.sprite_index.Real(), kBigUsedSprite) << c.what;
            EXPECT_EQ(used.x.Real(), 96) << c.what;
        }
        ASSERT_EQ(Count(obj::obj_powerup_sprout), c.item == -2 ? 0 : 1) << c.what;
        if (c.item != -2) {
            const txl::Instance item = First(obj::obj_powerup_sprout);
            EXPECT_EQ(item.sprite_index.Real(), c.item) << c.what;
            EXPECT_EQ(item.xstart.Real(), 112) << c.what;
            EXPECT_EQ(Value(item[v::big]).Real(), c.bigItem ? 1 : 0) << c.what;
        }
        if (c.sprout == kOneUpCode) {
            const txl::Instance used = First(obj::obj_emptyblock);
            // Made as the bump ended, some 14 steps after the hit: 72 and 144 steps from then.
            EXPECT_NEAR(Value(used.alarm[0]).Real(), 72 - (20 - 14), 1) << c.what;
            EXPECT_EQ(Value(used.alarm[1]).Real() - Value(used.alarm[0]).Real(), 72) << c.what;
            EXPECT_FALSE(bi::ds_map_exists({G[v::worldmap], key}).Truthy()) << c.what;
            Clear({obj::obj_powerup_sprout});
            world.Step(144);
            EXPECT_EQ(Count(obj::obj_powerup_sprout) + Count(obj::obj_1up), 2) << c.what << ": two more 1-ups";
            Clear({obj::obj_1up});
        }
        G[v::player] = 0;
        Clear({obj::obj_blockparent, obj::obj_emptyblock, obj::obj_blockcoin, obj::obj_powerup_sprout, obj::obj_score,
               obj::obj_sparkle, obj::obj_mushroom});
    }
}

// A POW blast breaks a big block into four pieces.
TEST_F(BigHidden, APowBlastBreaksTheBigBlock) {
    CInstance* b = Big(0);
    CInstance* blast = Make("obj_powblock_killer", 112, 112);
    At(blast).image_xscale = 1;
    At(blast).image_yscale = 1;
    world.Step(1);
    EXPECT_FALSE(Alive(b));
    EXPECT_EQ(Count(obj::obj_shard), 4);
}

// A player moving up who came into it from below in this step reveals it, as any kicked shell
// does: a question block, already bumped, gives the content. Falling, standing, already inside,
// or character 2 in form 2, a player does not.
TEST_F(BigHidden, RevealingTheHiddenBlock) {
    struct Case {
        const char* what;
        bool shell;
        double top, vspeed;
        int character, form;
        bool revealed;
    } cases[] = {
        {"jumping up into it", false, 108, -5, 0, 0, true},
        {"already inside", false, 100, -5, 0, 0, false},
        {"falling", false, 100, 2, 0, 0, false},
        {"walking through", false, 100, 0, 0, 0, false},
        {"character 2 in form 2", false, 108, -5, 2, 2, false},
        {"character 2 in form 1", false, 108, -5, 2, 1, true},
        {"a kicked shell", true, 0, 0, 2, 2, true},
    };
    for (const Case& c : cases) {
        G[v::player] = c.character;
        G[v::powerup] = c.form;
        CInstance* h = Hidden();
        if (c.shell) {
            CInstance* shell = Make("obj_shell_kicked", 104, 104);
            Touch(h, shell, obj::obj_shell_kicked);
        } else {
            CInstance* p = Holder(104, c.top + 31);
            At(p).vspeed = c.vspeed;
            Touch(h, p, obj::obj_playerparent);
        }
        EXPECT_EQ(Alive(h), !c.revealed) << c.what;
        ASSERT_EQ(Count(obj::obj_qblock), c.revealed ? 1 : 0) << c.what;
        if (c.revealed) {
            const txl::Instance block = First(obj::obj_qblock);
            EXPECT_EQ(block.x.Real(), 96) << c.what;
            EXPECT_EQ(Value(block[v::ready]).Real(), 1) << c.what;
            EXPECT_EQ(block.vspeed.Real(), -2.25) << c.what;
            EXPECT_EQ(Value(block.alarm[0]).Real(), 4) << c.what;
            EXPECT_EQ(Count(obj::obj_blockcoin), 1) << c.what << ": its coin at once";
        }
        G[v::player] = 0;
        G[v::powerup] = 0;
        Clear({obj::obj_blockparent, obj::obj_blockcoin, obj::obj_qblock_hidden, obj::obj_shell_kicked,
               obj::obj_playerparent, obj::obj_score, obj::obj_sparkle});
    }
}

// A hidden 1-up found is recorded; on a later visit it is gone 3 steps in, except in the tutorial.
TEST_F(BigHidden, TheHiddenOneUpOnceOnly) {
    struct Case {
        bool tutorial;
        int stored;  // -1: nothing stored
        bool stays;
    } cases[] = {{false, -1, true}, {false, 1, true}, {false, 0, false}, {true, 0, true}};
    for (const Case& c : cases) {
        G[v::tutorial] = c.tutorial;
        CInstance* h = Hidden(kOneUpCode);
        const Value key = Id(h);
        if (c.stored >= 0) bi::ds_map_add({G[v::worldmap], key, c.stored == 1});
        world.Step(2);
        EXPECT_TRUE(Alive(h)) << c.tutorial << c.stored;
        world.Step(1);
        EXPECT_EQ(Alive(h), c.stays) << c.tutorial << c.stored;
        bi::ds_map_delete({G[v::worldmap], key});
        Clear({obj::obj_qblock_hidden});
    }
    G[v::tutorial] = false;
    CInstance* h = Hidden(kOneUpCode);
    const Value key = Id(h);
    CInstance* p = Holder(104, 139);
    At(p).vspeed = -5;
    Touch(h, p, obj::obj_playerparent);
    ASSERT_TRUE(bi::ds_map_exists({G[v::worldmap], key}).Truthy());
    EXPECT_FALSE(bi::ds_map_find_value({G[v::worldmap], key}).Truthy());
    bi::ds_map_delete({G[v::worldmap], key});
}
