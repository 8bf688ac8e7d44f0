// init_globals: the game state at its start values, on the first call and on every later one.
#include "ControllerWorld.h"
#include "Names.h"
#include "Facade.h"

#include <gtest/gtest.h>

namespace {
txl::Builtin kMapSize{"ds_map_size"}, kMapFind{"ds_map_find_value"}, kMapExists{"ds_map_exists"},
    kTextOpenWrite{"file_text_open_write"}, kTextClose{"file_text_close"};

// Every map of `sc` holds exactly the keys 0 to 13, each 0.
void ExpectStarCoinMaps() {
    for (int k = 0; k < 6; ++k) {
        const Value map = G[v::sc][k];
        EXPECT_EQ(kMapSize(map).Int(), 14) << k;
        for (int j = 0; j < 14; ++j) {
            EXPECT_TRUE(kMapExists({map, j}).Truthy()) << k << " " << j;
            EXPECT_EQ(kMapFind({map, j}).Real(), 0) << k << " " << j;
        }
    }
}
}  // namespace

TEST(InitGlobals, SetsTheStartValues) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    scr::init_globals();
    EXPECT_EQ(bi::array_length_1d(G[v::players]).Int(), 4);
    const int expected[] = {0, 3, 2, 4};  // character 1 is not offered
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Value(G[v::players][i]).Int(), expected[i]) << i;
    EXPECT_EQ(Value(G[v::powerup]).Real(), 1);
    EXPECT_EQ(Value(G[v::pcredits]).Real(), 3);
    EXPECT_EQ(txl::BuiltinGlobal(v::lives).Real(), 5);
    EXPECT_EQ(txl::BuiltinGlobal(v::health).Real(), 4);
    EXPECT_EQ(Value(G[v::levelmax]).Real(), 14);
    EXPECT_TRUE(Value(G[v::pallow]) == true);
    EXPECT_TRUE(Value(G[v::fendro_rescued]) == false);
    EXPECT_EQ(Value(G[v::targetroom]).Real(), -4);
    EXPECT_EQ(Value(G[v::prefreeze]).Real(), -1);
    ExpectStarCoinMaps();
    const double scoins[] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 5, 5, 4};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(Value(G[v::maxscoin][i]).Real(), scoins[i]) << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Value(G[v::tcoin][i]).Real(), 0) << i;
    EXPECT_EQ(bi::array_length_1d(G[v::notebook]).Int(), 0);
}

// A game over goes back to the start: counters reset and every map is a new, empty one.
TEST(InitGlobals, ASecondCallResetsTheStateWithNewMaps) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    scr::init_globals();
    const Value firstWorldmap = G[v::worldmap];
    bi::ds_map_add({G[v::worldmap], "walker_x", 96});
    bi::ds_map_add({G[v::sc][2], 20, 1});
    G[v::coins] = 77;
    G[v::palaceswitch_r] = 1;
    G[v::powerup] = 0;
    txl::SetBuiltinGlobal(v::score, 1200);
    const int maps = LiveMaps();
    ASSERT_GT(maps, 8);
    scr::init_globals();
    EXPECT_EQ(LiveMaps(), maps);  // the old maps go as the new ones take their place
    EXPECT_FALSE(Value(G[v::worldmap]) == firstWorldmap);
    EXPECT_EQ(kMapSize(G[v::worldmap]).Int(), 0);
    EXPECT_EQ(Value(G[v::coins]).Real(), 0);
    EXPECT_EQ(Value(G[v::palaceswitch_r]).Real(), 0);
    EXPECT_EQ(Value(G[v::powerup]).Real(), 1);
    EXPECT_EQ(txl::BuiltinGlobal(v::score).Real(), 0);
    ExpectStarCoinMaps();
}

// A screenshot left from an earlier run is deleted; without one the call says nothing.
TEST(InitGlobals, DeletesALeftoverScreenshot) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    kTextClose(kTextOpenWrite("prefreeze.png"));
    ASSERT_TRUE(bi::file_exists("prefreeze.png").Truthy());
    const std::string before = world->Log();
    scr::init_globals();
    EXPECT_FALSE(bi::file_exists("prefreeze.png").Truthy());
    scr::init_globals();
    EXPECT_EQ(world->Log(), before);
}

// The map room a level's exit returns to before any map was entered (and the first story
// scene's Alt+F8) is, from the controller's start, a map with its player on it: never a room
// with nothing in it to leave by.
TEST(InitGlobals, TheStartMapRoomHoldsTheMapPlayer) {
    ShippedGameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    world.Step(12);  // past the start-up room: the controller set up
    const Value map = G[v::maproom];
    bi::room_goto(map);
    world.Step(2);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), map.Real());
    // The map's start card holds every instance still for a while.
    for (int step = 0; step < 600 && !bi::instance_exists(obj::obj_mapplayer).Truthy(); ++step) world.Step(1);
    EXPECT_TRUE(bi::instance_exists(obj::obj_mapplayer).Truthy()) << "room " << map.Real();
}
