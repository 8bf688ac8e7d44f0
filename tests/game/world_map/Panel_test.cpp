// The level panel: its creation code over its defaults, the pending checkpoint it takes on the
// first step, the star coins its choice forfeits, its entry and the ghost house.
#include "MapWorld.h"

#include <vector>

using namespace world_map_test;

namespace {
class LevelPanel : public MapWorld {};
}  // namespace

// The placed creation code runs after Create; a panel without any keeps the defaults.
TEST_F(LevelPanel, CreationCodeOverridesTheDefaults) {
    EnterMap(32, 64);
    EXPECT_EQ(Text(At(kPanelA)[v::levelname]), "MEADOW");
    EXPECT_EQ(At(kPanelA)[v::normalexit], Value(4));
    EXPECT_EQ(At(kPanelA)[v::target], Named("rm_wm_level"));
    CInstance* bare = world.Create(200, 200, "obj_levelpanel");
    EXPECT_EQ(Text(At(bare)[v::levelname]), "NO NAME SET!");
    EXPECT_EQ(At(bare)[v::levelid], Value(-1));
    EXPECT_EQ(At(bare)[v::checkpoint], Value(kNoone));
    EXPECT_EQ(At(bare).image_alpha.Real(), 0);
}

// On the first step the pending checkpoint moves into the panel whose mask, shifted by (8, 8),
// meets the player: on the panel or just below and right of it, not beside it.
TEST_F(LevelPanel, APendingCheckpointMovesWhereTheShiftedMaskMeetsThePlayer) {
    struct Case {
        double x, y;
        bool moves;
    } cases[] = {{32, 64, true}, {48, 80, true}, {16, 48, false}, {56, 64, false}, {32, 88, false}};
    for (const Case& c : cases) {
        G[v::checkpoint] = 7;
        Keep("playerx", c.x);
        Keep("playery", c.y);
        Go("rm_wm_map");
        world.Step(1);
        EXPECT_EQ(At(kPanelA)[v::checkpoint], Value(c.moves ? 7 : kNoone)) << c.x << "," << c.y;
        EXPECT_EQ(G[v::checkpoint], Value(c.moves ? kNoone : 7)) << c.x << "," << c.y;
        Go("rm_0");
    }
}

// Choosing a panel forfeits the unsecured star coins of a different level played before.
TEST_F(LevelPanel, ChoosingAnotherLevelForfeitsItsUnsecuredStarCoins) {
    struct Case {
        double before;  // global.level before the choice
        std::vector<double> coins, after;  // level 5's three coins
    } cases[] = {
        {5, {1, 2, 3}, {0, 0, 3}},   // another level: 1 and 2 lost, 3 kept
        {1, {1, 2, 3}, {1, 2, 3}},   // the panel's own level
        {-1, {1, 2, 3}, {1, 2, 3}},  // none played
    };
    EnterMap(32, 64);
    G[v::maxscoin][5] = 3;
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) bi::ds_map_replace({G[v::sc][i], 5, c.coins[i]});
        G[v::level] = c.before;
        world.RunEvent(At(kPanelA).AsInstance(), kOther, kUser0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(bi::ds_map_find_value({G[v::sc][i], 5}), Value(c.after[i])) << c.before << " coin " << i;
        EXPECT_EQ(G[v::level], Value(1));
    }
}

// Sixty steps after the choice: the player's place stored, then the level's first room, or the
// checkpoint room once for a held checkpoint.
TEST_F(LevelPanel, TheEntryGoesToTheTargetOrTheHeldCheckpoint) {
    struct Case {
        double held;
        const char* room;
    } cases[] = {{kNoone, "rm_wm_level"}, {9, "rm_0"}};
    for (const Case& c : cases) {
        EnterMap(32, 64);
        G[v::checkpointroom] = Named("rm_0");
        At(kPanelA)[v::checkpoint] = c.held;
        Player().x = 36;
        At(kPanelA).alarm[1] = 1;
        world.Step(1);
        EXPECT_EQ(bi::room_get_name(txl::BuiltinGlobal(v::room)), Value(c.room));
        EXPECT_EQ(Store("playerx"), Value(36));
        EXPECT_EQ(G[v::checkpoint], Value(c.held));
        Go("rm_0");
    }
}

// The ghost house shows from its first step, hidden path or not, with one ghost each visit.
TEST_F(LevelPanel, AGhostHouseShowsAtOnceWithOneGhost) {
    for (int visit = 0; visit < 2; ++visit) {
        EnterMap(32, 64, false);
        EXPECT_FALSE(Stored(IdOf(kPanelD)));
        world.Step(1);
        EXPECT_EQ(At(kPanelD).image_alpha.Real(), 1);
        ASSERT_EQ(Count(obj::obj_mapboo), 1) << visit;
        // where the panel made it: the ghost hovers from its first step on
        EXPECT_EQ(First(obj::obj_mapboo).xstart.Real(), 136);
        EXPECT_EQ(First(obj::obj_mapboo).ystart.Real(), 80);
        EXPECT_EQ(At(kPanelA).image_alpha.Real(), 1);
        Go("rm_0");
    }
}
