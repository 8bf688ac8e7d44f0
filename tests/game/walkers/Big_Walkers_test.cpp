// The big and hefty mushroom walkers: a plain stomp bursts them with sound 111 and a puff into two
// smaller walkers hopping apart, which keep their sideways speed once down; a spin jump destroys
// them with no burst.
#include "WalkerWorld.h"

#include <string>
#include <vector>

using namespace walkers_test;

namespace {
constexpr double kBurstSound = 111;

class BigWalkers : public WalkerWorld {
protected:
    // The player lands on the walker from above, as the contact runs it.
    void StompFromAbove(CInstance* walker, double jumpstyle) {
        CInstance* player = world.Create(100, 40, "obj_player_test");
        At(player)[v::jumpstyle] = jumpstyle;
        At(player).vspeed = 2;
        At(player).y = At(walker).bbox_top - 2;  // its feet two rows above the walker's top
        Run(walker, kCollision, obj::obj_playerparent, player);
        bi::instance_destroy(Id(player));
    }
    static std::vector<CInstance*> SmokesOf(double sprite) {
        std::vector<CInstance*> found;
        for (CInstance* s : All(obj::obj_smoke))
            if (Real(At(s).sprite_index) == sprite) found.push_back(s);
        return found;
    }
};
}  // namespace

TEST_F(BigWalkers, AStompBurstsThemIntoTwoSmallerWalkers) {
    struct Case {
        const char* object;
        double jumpstyle;
        int32_t into;
        double puffSprite, puffY, leftX, rightX, y;
        bool burst;
    } cases[] = {
        {"obj_mushlet_big", 0, obj::obj_mushlet_hefty, 1315, 184, 84, 116, 192, true},
        {"obj_mushlet_hefty", 0, obj::obj_mushlet, 1314, 200, 92, 108, 200, true},
        {"obj_mushlet_big", 1, obj::obj_mushlet_hefty, 1315, 184, 84, 116, 192, false},
        {"obj_mushlet_hefty", 1, obj::obj_mushlet, 1314, 200, 92, 108, 200, false},
    };
    for (const Case& c : cases) {
        bi::audio_stop_all();
        Floor();
        CInstance* big = Walker(100, kFloor, c.object);
        const Value bigId = Id(big);
        StompFromAbove(big, c.jumpstyle);
        const std::string label = std::string(c.object) + " " + std::to_string(c.jumpstyle);
        EXPECT_FALSE(Exists(bigId)) << label;
        EXPECT_EQ(bi::audio_is_playing(kBurstSound).Truthy(), c.burst) << label;
        std::vector<CInstance*> puffs = SmokesOf(c.puffSprite);
        std::vector<CInstance*> made = All(c.into);
        ASSERT_EQ(puffs.size(), c.burst ? 1u : 0u) << label;
        ASSERT_EQ(made.size(), c.burst ? 2u : 0u) << label;
        if (!c.burst) {
            EXPECT_EQ(All(obj::obj_spinsmoke).size(), 1u) << label;
            ClearAll();
            continue;
        }
        EXPECT_EQ(Real(At(puffs[0]).x), 100) << label;
        EXPECT_EQ(Real(At(puffs[0]).y), c.puffY) << label;
        const double xs[] = {c.rightX, c.leftX};
        for (int n = 0; n < 2; ++n) {
            EXPECT_EQ(Real(At(made[n]).x), xs[n]) << label << " " << n;
            EXPECT_EQ(Real(At(made[n]).y), c.y) << label << " " << n;
            EXPECT_EQ(Real(At(made[n]).vspeed), -3) << label << " " << n;
            EXPECT_EQ(Real(At(made[n]).hspeed), n == 0 ? 0.5 : -0.5) << label << " " << n;
        }
        // Down again past their spawn-facing alarm, they still move apart at 0.5.
        world.Step(40);
        for (int n = 0; n < 2; ++n) {
            EXPECT_EQ(Real(At(made[n]).hspeed), n == 0 ? 0.5 : -0.5) << label << " " << n;
            EXPECT_EQ(Real(At(made[n]).gravity), 0) << label << " " << n;
        }
        ClearAll();
    }
}

// Killed any other way, a big walker leaves only its own corpse.
TEST_F(BigWalkers, KilledTheyLeaveTheirOwnCorpse) {
    struct Case {
        const char* object;
        double corpse;
    } cases[] = {{"obj_mushlet_big", 524}, {"obj_mushlet_hefty", 527}};
    for (const Case& c : cases) {
        CInstance* big = Walker(100, kFloor, c.object);
        const Value bigId = Id(big);
        CInstance* shell = Actor(60, kFloor);
        Run(big, kOther, kKilled, shell);
        EXPECT_FALSE(Exists(bigId)) << c.object;
        ASSERT_NE(First(obj::obj_enemy_dead), nullptr) << c.object;
        EXPECT_EQ(Real(At(First(obj::obj_enemy_dead)).sprite_index), c.corpse) << c.object;
        EXPECT_EQ(All(obj::obj_mushlet_hefty).size() + All(obj::obj_mushlet).size(), 0u) << c.object;
        ClearAll();
    }
}
