// The notebook page: its record three steps in, what a touch files and counts, and when it is
// refused. The swap item: its rise out of the block, its hops, its pictures, and the item it
// becomes.
#include "ItemsWorld.h"

#include <string>

using namespace items_test;

namespace {
class PaperSwap : public ItemsWorld {
protected:
    void SetUp() override {
        ItemsWorld::SetUp();
        G[v::papers] = 0;
    }
    void TearDown() override {
        Clear({obj::obj_paper, obj::obj_player_read, obj::obj_powerup_swap, obj::obj_mushroom, obj::obj_fireflower,
               obj::obj_1up, obj::obj_star, obj::obj_invincibility, obj::obj_solid, obj::obj_swim});
        for (int n = 0; n < 4; ++n) bi::ds_map_delete({G[v::worldmap], Value(("notebook" + std::to_string(n)).c_str())});
        G[v::papers] = 0;
        ItemsWorld::TearDown();
    }
    // The page's collision with the player run as the engine would on contact.
    static void Touch(CInstance* page, CInstance* player) {
        txl::Instance self{nullptr};
        TXL_WITH(Id(player)) TXL_WITH(Id(page)) bi::event_perform({kCollision, obj::obj_playerparent});
    }
    static constexpr int kCollision = 4;
    CInstance* Page(const char* text) {
        CInstance* p = Make("obj_paper", 100, 60);
        At(p)[v::text] = text;
        return p;
    }
};
}  // namespace

// Three steps in, a page whose record says taken goes. Touched, a page is filed under the next
// entry (an entry there already is overwritten) and counted, the player makes way for the reading
// scene, which takes the page's text unless it has none; not while a star runs, and not a page
// already taken (the touch in its first three steps on a later visit).
TEST_F(PaperSwap, TheNotebookPage) {
    struct Case {
        const char* what;
        const char* text;
        bool takenBefore, star, sceneOn, entryThere;
        bool taken;
    } cases[] = {
        {"a page", "It rained all week.", false, false, false, false, true},
        {"an empty page", "", false, false, false, false, true},
        {"over an entry", "Second.", false, false, false, true, true},
        {"a reading scene on", "Third.", false, false, true, false, true},
        {"a star running", "Fourth.", false, true, false, false, false},
        {"taken on an earlier visit", "Fifth.", true, false, false, false, false},
    };
    for (const Case& c : cases) {
        G[v::papers] = 1;
        CInstance* page = Page(c.text);
        const Value id = Id(page);
        if (c.takenBefore) bi::ds_map_replace({G[v::worldmap], id, true});
        if (c.entryThere) bi::ds_map_add({G[v::worldmap], "notebook1", "old"});
        if (c.star) Make("obj_invincibility", 0, 0);
        CInstance* scene = c.sceneOn ? Make("obj_player_read", 0, 0) : nullptr;
        const Value sceneText = scene ? Value(At(scene)[v::text]) : Value();
        CInstance* player = Player(104, 75);
        At(player).depth = -5;
        Touch(page, player);  // before the record is read
        EXPECT_EQ(Alive(page), !c.taken) << c.what;
        EXPECT_EQ(Alive(player), !c.taken) << c.what;
        EXPECT_EQ(G[v::papers], Value(c.taken ? 2 : 1)) << c.what;
        const bool filed = bi::ds_map_exists({G[v::worldmap], "notebook1"}).Truthy();
        EXPECT_EQ(filed, c.taken || c.entryThere) << c.what;
        if (c.taken) {
            EXPECT_EQ(bi::ds_map_find_value({G[v::worldmap], "notebook1"}), Value(c.text)) << c.what;
            EXPECT_TRUE(bi::ds_map_find_value({G[v::worldmap], id}).Truthy()) << c.what;
            ASSERT_EQ(Count(obj::obj_player_read), 1) << c.what;
            const txl::Instance read = First(obj::obj_player_read);
            if (c.sceneOn) {
                EXPECT_EQ(Value(read[v::text]), sceneText) << c.what << ": the scene on is left as it is";
            } else {
                EXPECT_EQ(Value(read[v::obj]), Id(player)) << c.what;
                EXPECT_EQ(Value(read[v::_x]).Real(), 104) << c.what;
                EXPECT_EQ(read.depth.Real(), -6) << c.what;
                if (*c.text) EXPECT_EQ(Value(read[v::text]), Value(c.text)) << c.what;
            }
        }
        world.Step(3);
        EXPECT_EQ(Alive(page), !c.taken && !c.takenBefore) << c.what << ": its record read";
        bi::ds_map_delete({G[v::worldmap], id});
        bi::ds_map_delete({G[v::worldmap], "notebook1"});
        Clear({obj::obj_paper, obj::obj_player_read, obj::obj_playerparent, obj::obj_invincibility});
    }
}

// It rises at 2 through the block without gravity; clear of it, it sets off right at 0.5 with a
// hop of 4 (2, swimming, when its top is in water) and hops on each landing. Its picture goes
// round every 90 steps from the time the block handed it; touched while clear it becomes the item
// it shows, and inside the block nothing happens.
TEST_F(PaperSwap, TheSwapItem) {
    struct Case {
        const char* what;
        bool water;
        double hop;
    } hops[] = {{"dry", false, -4}, {"water", true, -2}};
    for (const Case& c : hops) {
        CInstance* floor = Solid(0, 112);
        At(floor).image_xscale = 20;
        Solid(96, 96);  // the block
        if (c.water) {
            CInstance* w = Make("obj_swim", 0, 0);
            At(w).image_xscale = 20;
            At(w).image_yscale = 7;
        }
        CInstance* swap = Make("obj_powerup_swap", 104, 96);
        At(swap).sprite_index = kMushroomSprite;
        At(swap).alarm[0] = 30;
        Player(104, 111);
        world.Step(1);
        EXPECT_NEAR(At(swap).y.Real(), 94, 1e-6) << c.what << ": rising";
        EXPECT_EQ(At(swap).gravity.Real(), 0) << c.what;
        EXPECT_TRUE(Alive(swap)) << c.what << ": not taken in the block";
        Clear({obj::obj_playerparent});
        int steps = 1;
        while (Alive(swap) && Num(swap, v::ready) == 0 && steps < 20) world.Step(1), ++steps;
        ASSERT_TRUE(Alive(swap)) << c.what;
        ASSERT_TRUE(Value(At(swap)[v::ready]).Truthy()) << c.what;
        EXPECT_EQ(At(swap).bbox_bottom.Real() < 96, true) << c.what << ": clear of the block";
        EXPECT_NEAR(At(swap).vspeed.Real(), c.hop, 1e-6) << c.what;
        EXPECT_NEAR(At(swap).hspeed.Real(), 0.5, 1e-6) << c.what;
        EXPECT_EQ(At(swap).depth.Real(), -2) << c.what;
        EXPECT_EQ(Value(At(swap)[v::swimming]).Truthy(), c.water) << c.what;
        // The pictures from the handed time: 30 - steps, then every 90.
        const int first = 30 - steps;
        world.Step(first - 1);
        EXPECT_EQ(At(swap).sprite_index.Real(), kMushroomSprite) << c.what;
        world.Step(1);
        EXPECT_EQ(At(swap).sprite_index.Real(), kFireFlowerSprite) << c.what;
        world.Step(90);
        EXPECT_EQ(At(swap).sprite_index.Real(), kOneUpSprite) << c.what;
        world.Step(90);
        EXPECT_EQ(At(swap).sprite_index.Real(), kStarSprite) << c.what;
        EXPECT_NEAR(At(swap).image_speed.Real(), 0.5, 1e-6) << c.what;
        Clear({obj::obj_powerup_swap, obj::obj_solid, obj::obj_swim});
    }
    struct Becomes {
        int sprite;
        int32_t object;
    } items[] = {{kMushroomSprite, obj::obj_mushroom},
                 {kFireFlowerSprite, obj::obj_fireflower},
                 {kOneUpSprite, obj::obj_1up},
                 {kStarSprite, obj::obj_star}};
    for (const Becomes& b : items) {
        CInstance* swap = Make("obj_powerup_swap", 104, 40);
        At(swap).sprite_index = b.sprite;
        At(swap)[v::ready] = true;
        Touch(swap, Player(104, 55));
        EXPECT_FALSE(Alive(swap)) << b.sprite;
        ASSERT_EQ(Count(b.object), 1) << b.sprite;
        EXPECT_EQ(First(b.object).x.Real(), 104) << b.sprite;
        Clear({b.object, obj::obj_playerparent});
    }
}
