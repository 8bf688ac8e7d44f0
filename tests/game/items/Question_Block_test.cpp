// The question block: what each content code gives at the hit and when the bump is over, the
// multi-coin time limit, the POW blast, the depth of a moving block, the looks it is drawn in,
// and the 1-up remembered across visits and saved games.
#include "ItemsWorld.h"

#include <vector>

using namespace items_test;

namespace {
constexpr int kBumpSteps = 13;  // a head's hit: 4 steps up, 9 back (alarm 1 counts once in the step that sets it)

class QuestionBlock : public ItemsWorld {
protected:
    // The rising items' sprites, in the order they were made.
    static std::vector<double> Sprouts() {
        std::vector<double> out;
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_powerup_sprout)) {
            const Value sprite = self.sprite_index;
            out.push_back(sprite.Real());
        }
        return out;
    }
    void Invincible(int stars) {
        for (int n = 0; n < stars; ++n) Make("obj_invincibility", 0, 0);
    }
};
}  // namespace

// One content table: what the hit gives (coins, a coin snake) and what the end of the bump does
// (an item rising with its sprite, the block used or waiting again). Code 1 pays its coin only
// with exactly one star running and releases the star while any runs.
TEST_F(QuestionBlock, EachContentCodeGivesItsContent) {
    struct Case {
        int code;
        int stars;
        bool coin, snake;
        double sprout;  // the rising item's sprite; 0 none, -1 one with no sprite
        bool used;
    } cases[] = {
        {0, 0, true, false, 0, true},
        {1, 0, false, false, 0, true},
        {1, 1, true, false, kStarSprite, true},
        {1, 2, false, false, kStarSprite, true},
        {2, 0, true, false, 0, false},
        {3, 0, true, false, 0, false},
        {4, 0, false, true, 0, true},
        {5, 0, false, false, kMushroomSprite, true},
        {6, 0, false, false, kFireFlowerSprite, true},
        {7, 0, false, false, kMushroomSprite, true},
        {10, 0, false, false, kStarSprite, true},
        {11, 0, false, false, kOneUpSprite, true},
        {13, 0, false, false, -1, true},
        {17, 0, false, false, kQSwitchSprite, true},
        {22, 0, false, false, kKeySprite, true},
        {23, 0, false, false, kEggSprite, true},
    };
    for (const Case& c : cases) {
        const std::string what = "code " + std::to_string(c.code) + " stars " + std::to_string(c.stars);
        Invincible(c.stars);
        CInstance* b = Block(64, 96, c.code);
        world.Step(1);
        HeadHit(b);
        EXPECT_EQ(Count(obj::obj_blockcoin), c.coin ? 1 : 0) << what;
        if (c.coin) {
            EXPECT_EQ(First(obj::obj_blockcoin).xstart.Real(), 72) << what;
            EXPECT_EQ(First(obj::obj_blockcoin).ystart.Real(), 80) << what;
        }
        EXPECT_EQ(Count(obj::obj_coinsnake), c.snake ? 1 : 0) << what;
        if (c.snake) EXPECT_EQ(First(obj::obj_coinsnake).x.Real(), 64) << what;
        world.Step(kBumpSteps - 1);
        EXPECT_TRUE(Alive(b)) << what << ": not before the bump is over";
        EXPECT_TRUE(Sprouts().empty()) << what;
        world.Step(1);
        const std::vector<double> sprouts = Sprouts();
        if (c.sprout == 0) {
            EXPECT_TRUE(sprouts.empty()) << what;
        } else {
            ASSERT_EQ(sprouts.size(), 1u) << what;
            EXPECT_EQ(sprouts[0], c.sprout) << what;
            EXPECT_EQ(First(obj::obj_powerup_sprout).xstart.Real(), 72) << what;
            EXPECT_EQ(First(obj::obj_powerup_sprout).ystart.Real(), 96) << what;
        }
        EXPECT_EQ(Alive(b), !c.used) << what;
        EXPECT_EQ(Count(obj::obj_emptyblock), c.used ? 1 : 0) << what;
        if (c.used) EXPECT_EQ(First(obj::obj_emptyblock).x.Real(), 64) << what;
        if (!c.used) EXPECT_EQ(Num(b, v::ready), 0) << what << ": waits for the next hit";
        Clear({obj::obj_blockparent, obj::obj_emptyblock, obj::obj_blockcoin, obj::obj_coinsnake,
               obj::obj_powerup_sprout, obj::obj_invincibility, obj::obj_score, obj::obj_sparkle});
    }
}

// The fire flower's code gives the mushroom to a small player, the flower otherwise, chosen when
// the item comes out, not when the marker is read.
TEST_F(QuestionBlock, TheFlowerOrMushroomIsChosenWhenTheItemComesOut) {
    for (double form : {0, 1, 2, 3}) {
        G[v::powerup] = form == 0 ? 1 : 0;
        CInstance* b = Block(64, 96);
        Make("obj_modifier_fireflower_alt", 64, 96);
        world.Step(1);
        G[v::powerup] = form;
        HeadHit(b);
        world.Step(kBumpSteps);
        ASSERT_EQ(Sprouts().size(), 1u) << form;
        EXPECT_EQ(Sprouts()[0], form == 0 ? kMushroomSprite : kFireFlowerSprite) << form;
        Clear({obj::obj_blockparent, obj::obj_powerup_sprout, obj::obj_modparent});
    }
}

// A multi-coin block pays one coin a hit; hits within 240 steps of the first re-arm it; the first
// bump that ends after the limit uses it, and code 3 then gives a mushroom after 10 coins, not 9.
TEST_F(QuestionBlock, TheMultiCoinBlockPaysUntilItsTimeRunsOut) {
    struct Case {
        int code, hits;
        bool mushroom;
    } cases[] = {
        {2, 2, false}, {3, 9, false}, {3, 10, true},
    };
    for (const Case& c : cases) {
        const std::string what = "code " + std::to_string(c.code) + " hits " + std::to_string(c.hits);
        CInstance* b = Block(64, 96, c.code);
        world.Step(1);
        // The hits come one after the other; the last one after the limit has run out.
        int steps = 0;
        for (int n = 0; n < c.hits; ++n) {
            const bool last = n == c.hits - 1;
            if (last) world.Step(250 - steps);
            ASSERT_TRUE(Alive(b)) << what << " hit " << n;
            ASSERT_EQ(Num(b, v::ready), 0) << what << " hit " << n;
            HeadHit(b);
            EXPECT_EQ(Num(b, v::coins), n + 1) << what << " hit " << n;
            EXPECT_EQ(Num(b, v::timer), last ? 2 : 1) << what << " hit " << n;
            world.Step(kBumpSteps);
            steps += kBumpSteps;
            bi::audio_stop_all();
        }
        EXPECT_FALSE(Alive(b)) << what;
        EXPECT_EQ(G[v::coins], Value(c.hits)) << what;
        EXPECT_EQ(Sprouts().size(), c.mushroom ? 1u : 0u) << what;
        if (c.mushroom) EXPECT_EQ(Sprouts()[0], kMushroomSprite) << what;
        Clear({obj::obj_blockparent, obj::obj_emptyblock, obj::obj_blockcoin, obj::obj_powerup_sprout,
               obj::obj_score, obj::obj_sparkle});
        G[v::coins] = 0;
    }
}

// The POW blast bumps a waiting block, its content coming out, rather than breaking it; a block
// in the middle of a bump ignores it.
TEST_F(QuestionBlock, ThePowBlastBumpsAWaitingBlock) {
    for (double ready : {0, 1}) {
        CInstance* b = Block(64, 96);
        world.Step(1);
        At(b)[v::ready] = ready;
        CInstance* blast = Make("obj_powblock_killer", 72, 104);  // grown, over the block's middle
        At(blast).image_xscale = 1;
        At(blast).image_yscale = 1;
        world.Step(1);
        EXPECT_TRUE(Alive(b)) << ready;
        EXPECT_EQ(Count(obj::obj_blockcoin), ready == 0 ? 1 : 0) << ready;
        EXPECT_EQ(Num(b, v::ready), 1) << ready;
        if (ready == 0) EXPECT_DOUBLE_EQ(At(b).vspeed.Real(), -2.25) << ready;
        Clear({obj::obj_blockparent, obj::obj_blockcoin, obj::obj_powblock_killer, obj::obj_score, obj::obj_sparkle});
    }
}

// Drawn in front while it moves and behind at rest, unless the depth is locked off.
TEST_F(QuestionBlock, AMovingBlockIsDrawnInFront) {
    struct Case {
        bool lock, moving;
        double depth;
    } cases[] = {{true, true, -2}, {true, false, 8}, {false, true, 33}, {false, false, 33}};
    for (const Case& c : cases) {
        CInstance* b = Block(64, 96);
        At(b)[v::depthlock] = c.lock;
        At(b).depth = 33;
        At(b)[v::ready] = 1;
        if (c.moving) At(b).vspeed = -2.25;
        world.Step(1);
        EXPECT_EQ(At(b).depth.Real(), c.depth) << c.lock << c.moving;
        Clear({obj::obj_blockparent});
    }
}

// A 1-up block in a room of its own: the first visit gives the 1-up and stores false under the
// block's id; every later visit, also after the game is saved and loaded again, finds a used block
// 3 steps in. A fresh game gives the 1-up again.
TEST_F(QuestionBlock, ATakenOneUpIsRememberedAcrossVisitsAndSaves) {
    const char* kSlot = "ZPLSave3.sav";
    if (bi::file_exists(kSlot).Truthy()) bi::file_delete(kSlot);
    auto visit = [&]() {
        bi::room_goto(Named("rm_items_oneup"));
        world.Step(1);
    };
    auto leave = [&]() {
        bi::room_goto(Named("rm_0"));
        world.Step(1);
    };
    visit();
    ASSERT_EQ(Count(obj::obj_qblock), 1);
    const Value block = bi::instance_find({obj::obj_qblock, 0});
    const Value key = txl::Of(block).id;
    world.Step(1);
    EXPECT_EQ(txl::Of(block)[v::sprout], Value(11));
    txl::Instance self{nullptr};
    EXPECT_FALSE(bi::ds_map_exists({G[v::worldmap], key}).Truthy());
    TXL_WITH(block) {
        self.vspeed = -2.25;
        self.alarm[0] = 4;
        self[v::ready] = 1;
        bi::event_user(0);
    }
    world.Step(kBumpSteps);
    EXPECT_EQ(Count(obj::obj_qblock), 0);
    ASSERT_EQ(Count(obj::obj_powerup_sprout), 1);
    EXPECT_EQ(First(obj::obj_powerup_sprout).sprite_index.Real(), kOneUpSprite);
    ASSERT_TRUE(bi::ds_map_exists({G[v::worldmap], key}).Truthy());
    EXPECT_FALSE(bi::ds_map_find_value({G[v::worldmap], key}).Truthy());

    // Later visits: a block for two steps, a used block from the third.
    auto later = [&](const char* when) {
        leave();
        visit();
        ASSERT_EQ(Count(obj::obj_qblock), 1) << when;
        EXPECT_EQ(txl::Of(Value(obj::obj_qblock)).id, key) << when;
        int steps = 0;
        while (Count(obj::obj_qblock) == 1 && steps < 10) world.Step(1), ++steps;
        EXPECT_EQ(steps, 3) << when;
        EXPECT_EQ(Count(obj::obj_qblock), 0) << when;
        ASSERT_EQ(Count(obj::obj_emptyblock), 1) << when;
        EXPECT_EQ(First(obj::obj_emptyblock).x.Real(), 64) << when;
        EXPECT_EQ(Count(obj::obj_powerup_sprout), 0) << when;
    };
    later("the next visit");
    scr::save(kSlot);
    scr::init_globals();
    EXPECT_FALSE(bi::ds_map_exists({G[v::worldmap], key}).Truthy());
    G[v::load_state] = true;
    scr::load(kSlot);
    later("after a load");

    // A fresh game: the 1-up is there again.
    scr::init_globals();
    leave();
    visit();
    world.Step(3);
    EXPECT_EQ(Count(obj::obj_qblock), 1);
    EXPECT_TRUE(Value(txl::Of(Value(obj::obj_qblock))[v::retry]).Truthy());
    leave();
    bi::file_delete(kSlot);
}

// A falling crusher on top or a moving skewer beside it breaks the block into four pieces of the
// question block's own; its content is lost.
TEST_F(QuestionBlock, ACrusherOrASkewerBreaksItIntoItsPieces) {
    struct Case {
        const char* breaker;
        double x, y;
        bool armed, broken;
    } cases[] = {
        {"obj_slabbo_mega", 64, 82, true, true},   {"obj_slabbo_mega", 64, 82, false, false},
        {"obj_skewertrunk_right", 82, 96, true, true},  {"obj_skewertrunk_right", 82, 96, false, false},
        {"obj_skewertrunk_right", 86, 96, true, false},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.breaker) + (c.armed ? " armed" : " still") + " at " + std::to_string(int(c.x));
        CInstance* b = Block(64, 96, 5);
        const bool crusher = std::string(c.breaker) == "obj_slabbo_mega";
        if (!crusher) Make("obj_skewer_right", c.x - 48, c.y);  // the base makes its trunk at (x, y)
        CInstance* k = crusher ? Make(c.breaker, c.x, c.y) : txl::Of(Value(obj::obj_skewertrunk_right)).AsInstance();
        if (crusher) At(k)[v::ready] = c.armed ? 1 : 0;
        else At(k).gravity = c.armed ? 0.5 : 0;
        world.Step(1);
        EXPECT_EQ(Alive(b), !c.broken) << what;
        EXPECT_EQ(Count(obj::obj_shard), c.broken ? 4 : 0) << what;
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_shard)) EXPECT_EQ(self.sprite_index.Real(), Named("spr_qblock_shard").Real()) << what;
        EXPECT_EQ(Count(obj::obj_powerup_sprout), 0) << what;
        Clear({obj::obj_blockparent, obj::obj_slabbo_mega, obj::obj_skewerparent, obj::obj_skewer_right, obj::obj_shard});
        bi::audio_stop_all();
    }
}
