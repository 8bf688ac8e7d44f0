// The progress store: what starts revealed, the map player's place across visits, and every kind
// of key through a save and a load, a damaged slot included.
#include "MapWorld.h"

#include <cmath>
#include <cstdio>
#include <string>

using namespace world_map_test;

namespace {
class ProgressStore : public MapWorld {
protected:
    void TearDown() override {
        std::remove(kSlot);
        MapWorld::TearDown();
    }
    static constexpr const char* kSlot = "wm_slot_test.sav";
};
}  // namespace

// A node or piece starts revealed by its stored id (whatever is stored, kept as it is) or by a
// modifier under it (stored as 1, once); one with neither stays hidden and unrecorded.
TEST_F(ProgressStore, NodesAndPiecesStartRevealedByTheirKeyOrAModifier) {
    Keep(IdOf(kAB0), 1);
    Keep(IdOf(kPanelD), 2);
    EnterMap(32, 64, false);
    struct Case {
        Placed placed;
        double alpha;
        Value stored;  // undefined: no key
    } cases[] = {
        {kPanelA, 1, 1},       // under the modifier
        {kARight, 1, 1},       // under the modifier
        {kAB0, 1, 1},          // its key
        {kPanelD, 1, 2},       // its key, a 2 left alone
        {kAB1, 0, Value()},    // neither
        {kDLeft, 0, Value()},  // neither
    };
    for (const Case& c : cases) {
        EXPECT_EQ(At(c.placed).image_alpha.Real(), c.alpha) << c.placed;
        EXPECT_EQ(Store(IdOf(c.placed)), c.stored) << c.placed;
    }
    // A later visit finds the modifier's key and writes nothing more.
    Keep(IdOf(kPanelA), 5);
    Go("rm_0");
    Go("rm_wm_map");
    EXPECT_EQ(Store(IdOf(kPanelA)), Value(5));
    EXPECT_EQ(At(kPanelA).image_alpha.Real(), 1);
}

// The first visit stores where the player was placed; later visits put it where the store says.
TEST_F(ProgressStore, ThePlayersPlaceIsStoredOnceAndRestoredAfter) {
    Go("rm_wm_map");
    EXPECT_EQ(Store("playerx"), Value(32));
    EXPECT_EQ(Store("playery"), Value(64));
    Keep("playerx", 96);
    Keep("playery", 96);
    Go("rm_0");
    Go("rm_wm_map");
    EXPECT_EQ(Player().x.Real(), 96);
    EXPECT_EQ(Player().y.Real(), 96);
    EXPECT_EQ(Store("playerx"), Value(96));
}

// A stored place the player cannot stand on (a damaged save's: no number, not finite, off the
// room) gives way to the player's start, which the store keeps from then on; a place anywhere
// within the room is taken as stored.
TEST_F(ProgressStore, AStoredPlaceOffTheMapGivesWayToTheStart) {
    struct Case {
        Value x, y;
        bool taken;
    } cases[] = {
        {"left", 64, false}, {1e308, 64, false}, {std::nan(""), 64, false}, {-16, 64, false}, {320, 64, false},
        {96, 240, false},    {96, "x", false},   {96, Value(), false},      {0, 0, true},     {319, 239, true},
    };
    for (const Case& c : cases) {
        const std::string what = Text(bi::string(c.x)) + "," + Text(bi::string(c.y));
        Go("rm_0");
        Keep("playerx", c.x);
        Keep("playery", c.y);
        const size_t logged = world.Log().size();
        Go("rm_wm_map");
        const Value x = c.taken ? c.x : Value(32), y = c.taken ? c.y : Value(64);
        EXPECT_TRUE(Player().x == x && Player().y == y) << what;
        EXPECT_TRUE(Store("playerx") == x && Store("playery") == y) << what;
        EXPECT_EQ(world.Log().find("value not usable, its new-game value taken: playerx, playery", logged) != std::string::npos,
                  !c.taken)
            << what;
    }
}

// Every kind of key the store holds comes back from a saved slot as it was (saved in a level, so
// the player's place is the stored one).
TEST_F(ProgressStore, EveryKeySurvivesASaveAndALoad) {
    struct Key {
        Value key, value;
    } keys[] = {
        {IdOf(kPanelA), 1},        // revealed
        {IdOf(kPanelD), 2},        // destroyed or pressed
        {IdOf(kAB0), 1},           // a revealed piece
        {"playerx", 80},           {"playery", 64},
        {"notebook0", "A PAPER"},  // a collected paper's text
        {108850.0, true},          // a collected paper
        {108851.0, 0},             // a one-time message shown
    };
    Go("rm_wm_map");
    Go("rm_0");
    for (const Key& k : keys) Keep(k.key, k.value);
    bi::ds_map_replace({G[v::worldmap_beaten], IdOf(kPanelA), 1});
    G[v::load_state] = true;
    scr::save(kSlot);
    scr::reset_variables();
    ASSERT_FALSE(Stored("playerx"));
    scr::load(kSlot);
    for (const Key& k : keys) EXPECT_EQ(Store(k.key), k.value) << Text(bi::string(k.key));
    EXPECT_EQ(bi::ds_map_find_value({G[v::worldmap_beaten], IdOf(kPanelA)}), Value(1));
    Go("rm_wm_map");
    EXPECT_EQ(Player().x.Real(), 80);
    EXPECT_EQ(At(kAB0).image_alpha.Real(), 1);
    EXPECT_EQ(At(kPanelD).image_alpha.Real(), 1);
}

// A slot whose first line is no map: nothing is loaded, the maps keep working, the log says so.
TEST_F(ProgressStore, ADamagedSlotLeavesTheMapsUsable) {
    Keep("playerx", 48);
    const Value handle = bi::file_text_open_write(kSlot);
    bi::file_text_write_string({handle, "this is not a map"});
    bi::file_text_writeln(handle);
    bi::file_text_close(handle);
    scr::load(kSlot);
    EXPECT_NE(world.Log().find("Save slot damaged or cut short, nothing loaded"), std::string::npos) << world.Log();
    EXPECT_EQ(Store("playerx"), Value(48));
    Keep("playery", 64);
    EXPECT_EQ(Store("playery"), Value(64));
    Go("rm_wm_map");
    EXPECT_EQ(Player().x.Real(), 48);
}
