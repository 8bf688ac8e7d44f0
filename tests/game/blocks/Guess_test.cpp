// The guess blocks: the manager's three blocks in three distinct random slots, and the judgement
// of each order of hits: coins for the first two right hits, the 1-up at the third, the failure
// sound with the rest of the row turned empty at a wrong one, an empty block at a hit block's
// place once its bump is over, and no second hit.
#include "Blocks3World.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace blocks_test;

namespace {
constexpr int kSolvedSprite = 548, kOneUp = 118;

class Guess : public Blocks3World {
protected:
    void TearDown() override {
        Clear({obj::obj_guessblock_manager, obj::obj_blockcoin, obj::obj_score, obj::obj_sparkle, obj::obj_solid});
        Blocks3World::TearDown();
    }
    // A row at (100, 100), settled: every block in a slot of its own.
    CInstance* Row(int seed) {
        bi::random_set_seed(seed);
        CInstance* m = Make("obj_guessblock_manager", 100, 100);
        for (int step = 0; step < 40 && Waiting(); ++step) world.Step(1);
        return m;
    }
    static bool Waiting() {
        bool waiting = false;
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_guessblock)) waiting = waiting || Value(self.alarm[11]).Real() > 0;
        return waiting;
    }
    static txl::Instance Block(CInstance* m, int numb) { return txl::Of(At(m)[v::myblock][numb - 1]); }
    // A spin hit on the block numbered numb; the block coins it gave at once.
    int HitNumber(CInstance* m, int numb) {
        const txl::Instance b = Block(m, numb);
        const int coins = Count(obj::obj_blockcoin);
        Make("obj_spinner", b.x.Real(), b.y.Real());
        world.Step(1);
        Clear({obj::obj_spinner});
        return Count(obj::obj_blockcoin) - coins;
    }
    static int EmptyWithSprite(int sprite) {
        int n = 0;
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_emptyblock)) n += self.object_index == obj::obj_emptyblock && self.sprite_index == sprite;
        return n;
    }
};
}  // namespace

// Whatever the draw, the three blocks end in the three slots, numbered in the order they were
// made, each with its solid under it; the row's count starts at 0.
TEST_F(Guess, TheBlocksTakeThreeDistinctSlots) {
    for (int seed = 1; seed <= 12; ++seed) {
        CInstance* m = Row(seed);
        std::vector<double> xs;
        for (int numb = 1; numb <= 3; ++numb) {
            const txl::Instance b = Block(m, numb);
            EXPECT_EQ(Value(b[v::numb]).Real(), numb) << seed;
            EXPECT_EQ(Value(b[v::parent]), Id(m)) << seed;
            EXPECT_EQ(b.y.Real(), 100) << seed;
            EXPECT_EQ(txl::Of(b[v::mysolid]).x.Real(), b.x.Real()) << seed;
            xs.push_back(b.x.Real());
        }
        std::sort(xs.begin(), xs.end());
        EXPECT_EQ(xs, (std::vector<double>{100, 148, 196})) << "seed " << seed;
        EXPECT_EQ(Num(m, v::count), 0) << seed;
        Clear({obj::obj_guessblock_manager, obj::obj_blockparent, obj::obj_solid});
    }
}

// Each order of hits, by the blocks' numbers: the coins, the failure sound, the row's count, the
// 1-up sprout, the blocks turned empty at once and the empty blocks made 8 steps after the hits.
TEST_F(Guess, TheJudgementTable) {
    struct Case {
        std::vector<int> hits;
        int coins;
        bool failure;
        int count;
        std::vector<int> turnedEmpty;  // numbers of the blocks turned into empty blocks in place
        int solved, plain;             // empty blocks made later, with the solved sprite and plain
        bool oneUp;
    } cases[] = {
        {{1, 2, 3}, 2, false, 3, {}, 3, 0, true},
        {{1, 3}, 1, true, 1, {2}, 1, 1, false},
        {{2}, 0, true, 0, {1, 3}, 0, 1, false},
        {{3}, 0, true, 0, {1, 2}, 0, 1, false},
        {{1, 2}, 2, false, 2, {}, 2, 0, false},
        {{1, 1}, 1, false, 1, {}, 1, 0, false},
        {{1, 2, 2, 3}, 2, false, 3, {}, 3, 0, true},
    };
    for (const Case& c : cases) {
        std::string name;
        for (int h : c.hits) name += std::to_string(h) + " ";
        CInstance* m = Row(5);
        std::vector<Value> ids;
        for (int numb = 1; numb <= 3; ++numb) ids.push_back(Block(m, numb).id);
        int coins = 0;
        for (int h : c.hits) {
            coins += HitNumber(m, h);
            world.Step(9);
        }
        EXPECT_EQ(coins, c.coins) << name;
        EXPECT_EQ(Playing(kFailureSound), c.failure) << name;
        EXPECT_EQ(Num(m, v::count), c.count) << name;
        for (int numb = 1; numb <= 3; ++numb) {
            const bool turned = std::find(c.turnedEmpty.begin(), c.turnedEmpty.end(), numb) != c.turnedEmpty.end();
            EXPECT_EQ(txl::Of(ids[size_t(numb - 1)]).object_index.Real() == double(obj::obj_emptyblock), turned)
                << name << "block " << numb;
        }
        EXPECT_EQ(EmptyWithSprite(kSolvedSprite), c.solved) << name;
        EXPECT_EQ(Count(obj::obj_emptyblock) - int(c.turnedEmpty.size()) - c.solved, c.plain) << name;
        int oneUps = 0;
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_powerup_sprout)) {
            oneUps += self.sprite_index == kOneUp;
            EXPECT_EQ(self.x.Real(), Block(m, 3).x.Real() + 8) << name;
            EXPECT_EQ(self.ystart.Real(), 100) << name;
        }
        EXPECT_EQ(oneUps, c.oneUp ? 1 : 0) << name;
        Clear({obj::obj_guessblock_manager, obj::obj_blockparent, obj::obj_solid, obj::obj_blockcoin,
               obj::obj_powerup_sprout, obj::obj_coin, obj::obj_score, obj::obj_sparkle});
        bi::audio_stop_all();
    }
}

// A block broken before the player reaches it becomes an empty block in place, without pieces,
// and takes no hit; when it was next in the order the 1-up is lost.
TEST_F(Guess, ABrokenBlockIsEmptyAtOnce) {
    CInstance* m = Row(7);
    const Value second = Block(m, 2).id;
    const double x = txl::Of(second).x.Real();
    txl::Instance self{nullptr};
    TXL_WITH(second) bi::event_user(15);
    world.Step(1);
    EXPECT_EQ(txl::Of(second).object_index.Real(), double(obj::obj_emptyblock));
    EXPECT_EQ(txl::Of(second).x.Real(), x);
    EXPECT_EQ(Shards().size(), 0u);
    EXPECT_EQ(HitNumber(m, 1), 1);
    world.Step(9);
    EXPECT_EQ(Num(m, v::count), 1);
}
