// Coming back from a level: the star coins and counters at the room's start, and the clear
// handled 30 steps later for each clear code and kind of node.
#include "MapWorld.h"

#include <cstdio>
#include <vector>

using namespace world_map_test;

namespace {
class MapReturn : public MapWorld {
protected:
    void TearDown() override {
        std::remove(kSlot);
        MapWorld::TearDown();
    }
    // Back on the map from level 1 cleared, on node A, with autosave on.
    void BackFromAClearWithAutosave() {
        G[v::autosave] = true;
        G[v::file] = kSlot;
        G[v::level] = 1;
        G[v::clear] = 1;
        Keep("playerx", 32);
        Keep("playery", 64);
        Go("rm_wm_map");
    }
    static constexpr const char* kSlot = "wm_return_test.sav";
};
}  // namespace

// The clear handling, one row per clear code and node: the openers it starts and their way, the
// player's state, what is left of the clear, what the stores record and the node's checkpoint.
TEST_F(MapReturn, AClearOpensWhatItsCodeSaysOrHandsOverToTheNode) {
    struct Case {
        const char* what;
        double clear;
        double x, y;  // where the player comes back
        const txl::VariableName* exit;  // the node's exit the row sets to `way`
        double way;
        std::vector<Placed> revealedBefore;
        double stored;  // stored under the node beforehand (0: nothing)
        int openers;
        double direct;  // the first opener's
        const char* status;
        double clearAfter, beaten, storedAfter, alarm2;  // storedAfter -1: no entry
        bool dropsCheckpoint;
    } cases[] = {
        {"normal, hidden side", 1, 32, 64, &v::normalexit, 4, {}, 0, 1, 0, "WAIT", 0, 1, 1, -1, true},
        {"normal, side open", 1, 32, 64, &v::normalexit, 4, {kAB0}, 0, 0, 0, "IDLE", 0, 1, 1, -1, true},
        {"normal, no exit", 1, 32, 64, &v::normalexit, -1, {}, 0, 0, 0, "IDLE", 0, 1, 1, -1, true},
        {"secret", 2, 32, 64, &v::secretexit, 2, {}, 0, 1, 270, "WAIT", 0, 1, 1, -1, true},
        {"second secret, no piece", 3, 32, 64, &v::secretexit_alt, 1, {}, 0, 0, 0, "IDLE", 0, 1, 1, -1, true},
        {"every side", 4, 32, 64, nullptr, 0, {}, 0, 2, 270, "WAIT", 0, 1, 1, -1, true},
        {"palace", 1, 224, 64, nullptr, 0, {}, 0, 0, 0, "WAIT", 1, 0, 2, 1, false},
        {"standing castle", 1, 160, 64, nullptr, 0, {}, 0, 0, 0, "WAIT", 1, 0, 2, 1, false},
        {"destroyed castle", 1, 160, 64, nullptr, 0, {}, 2, 0, 0, "WAIT", 0, 0, 2, -1, true},
        {"warp pipe", 4, 256, 64, nullptr, 0, {}, 0, 0, 0, "IDLE", 0, 1, -1, -1, false},
        {"no node", 1, 288, 160, nullptr, 0, {}, 0, 0, 0, "IDLE", 0, 0, 0, -1, false},
    };
    for (const Case& c : cases) {
        for (Placed p : c.revealedBefore) Keep(IdOf(p), 1);
        G[v::clear] = c.clear;
        G[v::level] = -1;
        Keep("playerx", c.x);
        Keep("playery", c.y);
        Go("rm_wm_map");
        ASSERT_EQ(Status(), "WAIT") << c.what;
        const Value under = bi::collision_point({c.x + 7, c.y + 7, obj::obj_levelpanel, false, false});
        txl::Instance panel = txl::Of(under);
        if (c.stored != 0) {
            Keep(under, c.stored);
            Go("rm_0");
            Go("rm_wm_map");  // the node made again from what is stored
            panel = txl::Of(bi::collision_point({c.x + 7, c.y + 7, obj::obj_levelpanel, false, false}));
        }
        if (c.exit) panel[*c.exit] = c.way;
        if (panel.Valid() && bi::variable_instance_exists({Value(panel), "checkpoint"}).Truthy()) panel[v::checkpoint] = 7;
        Player().alarm[0] = -1;
        Alarm(Player(), 0);
        ASSERT_EQ(Count(obj::obj_mapopener), c.openers) << c.what;
        if (c.openers > 0) EXPECT_EQ(First(obj::obj_mapopener)[v::direct], Value(c.direct)) << c.what;
        EXPECT_EQ(Status(), c.status) << c.what;
        EXPECT_EQ(G[v::clear], Value(c.clearAfter)) << c.what;
        if (panel.Valid()) {
            const Value id = Value(panel);
            const Value beaten = bi::ds_map_find_value({G[v::worldmap_beaten], id});
            EXPECT_EQ(beaten.IsUndefined() ? 0 : beaten.Real(), c.beaten) << c.what;
            EXPECT_EQ(Store(id), c.storedAfter < 0 ? Value() : Value(c.storedAfter)) << c.what;
            EXPECT_EQ(Value(panel.alarm[2]).Real(), c.alarm2) << c.what;
            if (c.dropsCheckpoint) EXPECT_EQ(panel[v::checkpoint], Value(kNoone)) << c.what;
        }
        Go("rm_0");
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_mapopener)) bi::instance_destroy();
        bi::ds_map_clear(G[v::worldmap]);
        bi::ds_map_clear(G[v::worldmap_beaten]);
    }
}

// The room's start after a clear secures the coins collected (1 and 2 become 3, each counted),
// after a failed attempt loses those at 1; with no level entered it does nothing.
TEST_F(MapReturn, TheRoomStartSettlesTheStarCoins) {
    struct Case {
        const char* what;
        double level, clear;
        std::vector<double> before, after;
        double starcoins, counters;
    } cases[] = {
        {"cleared", 5, 1, {1, 2, 3, 0}, {3, 3, 3, 0}, 2, 0},
        {"warped back", 5, 4, {2, 0, 0, 1}, {3, 0, 0, 3}, 2, 0},
        {"failed", 5, 0, {1, 2, 3, 0}, {0, 2, 3, 0}, 0, 4},
        {"no level", -1, 1, {1, 2, 3, 0}, {1, 2, 3, 0}, 0, 4},
    };
    for (const Case& c : cases) {
        G[v::maxscoin][5] = 4;
        for (int i = 0; i < 4; ++i) bi::ds_map_replace({G[v::sc][i], 5, c.before[i]});
        G[v::starcoins] = 10;
        G[v::hits] = 4;
        G[v::retries] = 4;
        G[v::level] = c.level;
        G[v::clear] = c.clear;
        G[v::autosave] = false;
        Go("rm_wm_map");
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bi::ds_map_find_value({G[v::sc][i], 5}), Value(c.after[i])) << c.what << " coin " << i;
        EXPECT_EQ(G[v::starcoins], Value(10 + c.starcoins)) << c.what;
        EXPECT_EQ(G[v::hits], Value(c.counters)) << c.what;
        EXPECT_EQ(G[v::retries], Value(c.counters)) << c.what;
        Go("rm_0");
    }
}

// With autosave on, a clear's return saves the slot and stands the player idle before the path
// has been opened.
TEST_F(MapReturn, AutosaveSavesAtTheStartOfAClearsReturn) {
    BackFromAClearWithAutosave();
    EXPECT_TRUE(bi::file_exists(kSlot).Truthy());
    EXPECT_EQ(Status(), "IDLE");
    EXPECT_EQ(G[v::clear], Value(1));
    EXPECT_EQ(Value(Player().alarm[0]).Real(), 30);
}

// With autosave on, the slot written after a clear's return holds the level as beaten: the
// save at the room's start comes before the clear is recorded, so a game loaded from it would
// offer the level as never cleared.
TEST_F(MapReturn, AutosaveKeepsTheLevelJustCleared) {
    BackFromAClearWithAutosave();
    const Value panel = bi::collision_point({39, 71, obj::obj_levelpanel, false, false});
    ASSERT_NE(panel, Value(kNoone));
    Player().alarm[0] = -1;
    Alarm(Player(), 0);
    ASSERT_EQ(bi::ds_map_find_value({G[v::worldmap_beaten], panel}), Value(1));
    bi::ds_map_clear(G[v::worldmap_beaten]);
    scr::load(kSlot);
    EXPECT_EQ(bi::ds_map_find_value({G[v::worldmap_beaten], panel}), Value(1));
    Go("rm_0");
    txl::Instance self{nullptr};
    TXL_WITH(Value(obj::obj_mapopener)) bi::instance_destroy();
    bi::ds_map_clear(G[v::worldmap]);
    bi::ds_map_clear(G[v::worldmap_beaten]);
}

// With autosave on, the slot holds the path the clear opened: the opener reveals it over the steps
// after the clear is recorded, so a game continued from a save made before would show it closed.
TEST_F(MapReturn, AutosaveKeepsThePathTheClearOpened) {
    BackFromAClearWithAutosave();
    txl::Of(bi::collision_point({39, 71, obj::obj_levelpanel, false, false}))[v::normalexit] = 4;
    Player().alarm[0] = -1;
    Alarm(Player(), 0);
    ASSERT_EQ(Count(obj::obj_mapopener), 1);
    for (int step = 0; step < 400 && Count(obj::obj_mapopener) > 0; ++step) world.Step(1);
    ASSERT_EQ(Count(obj::obj_mapopener), 0);
    ASSERT_EQ(Store(IdOf(kAB1)), Value(1));
    bi::ds_map_clear(G[v::worldmap]);
    scr::load(kSlot);
    EXPECT_EQ(Store(IdOf(kAB0)), Value(1));
    EXPECT_EQ(Store(IdOf(kAB1)), Value(1));
    Go("rm_0");
    bi::ds_map_clear(G[v::worldmap]);
    bi::ds_map_clear(G[v::worldmap_beaten]);
}
