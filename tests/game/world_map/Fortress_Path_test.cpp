// The way through the first world's fortress as the shipped game plays it: its node enters the
// castle entrance, whose walk takes the player through the door into the fortress; back on the
// map from its clear the castle is blown up, the slot saved with the ruin, and the credits roll,
// which end at the title.
#include "GameWorld.h"
#include "IO_Main.h"
#include "Names.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kFortressNodeX = 0, kFortressNodeY = 96;  // rm_worldmap_2's entry 11
constexpr int kCastleEntrance = 77, kFortress = 40, kCredits = 79, kTitle = 2;
constexpr const char* kFortressSlot = "fortress_path_test.sav";

class FortressPath : public ::testing::Test {
protected:
    static double Count(int32_t object) { return bi::instance_number(object).Real(); }
    static txl::Instance First(int32_t object) { return txl::Of(bi::instance_find({object, 0})); }
    static int Room() { return int(txl::BuiltinGlobal(v::room).Real()); }
    static int Key(int action) { return int(Value(G[v::key][action]).Real()); }
    static constexpr int kJump = 4;
    // Entered, a room is held still by the game controller's screen transition for 30 steps.
    static constexpr int kHeld = 30;

    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        world.Step(12);  // past the start-up room: the controller set up, the keys bound
        G[v::autosave] = true;
        G[v::file] = kFortressSlot;
        G[v::maproom] = bi::asset_get_index("rm_worldmap_2");
    }
    void TearDown() override {
        if (IO_KeyDown(Key(kJump))) IO_PostKeyUp(Key(kJump));
        std::remove(kFortressSlot);
    }
    void Step() {
        world.Step(1);
        if (rooms.empty() || rooms.back() != Room()) rooms.push_back(Room());
    }
    bool Until(const std::function<bool()>& done, int limit) {
        for (int step = 0; step < limit && !done(); ++step) Step();
        return done();
    }
    void PressJump() {
        IO_PostKeyDown(Key(kJump), false);
        Step();
        IO_PostKeyUp(Key(kJump));
    }
    // The map, come to at the fortress's node with the clear a level left.
    void OnTheFortressNode(int clear) {
        bi::ds_map_replace({G[v::worldmap], "playerx", kFortressNodeX});
        bi::ds_map_replace({G[v::worldmap], "playery", kFortressNodeY});
        G[v::clear] = clear;
        bi::room_goto(G[v::maproom]);
        Step();
    }

    ShippedGameWorld world;
    std::vector<int> rooms;
};

// Jump on the fortress's node enters the castle entrance; its walk, left alone, goes through the
// door into the fortress, where the player starts at the left with the keeper at the far end.
TEST_F(FortressPath, TheNodeEntersTheCastleEntranceWhoseDoorLeadsIntoTheFortress) {
    G[v::level] = -1;
    OnTheFortressNode(0);
    ASSERT_TRUE(Until([] { return Value(First(obj::obj_mapplayer)[v::status]) == Value("IDLE") &&
                                  Value(First(obj::obj_controller)[v::fade]) == Value(1); },
                      300));
    PressJump();
    ASSERT_TRUE(Until([] { return Room() == kCastleEntrance; }, 200)) << ::testing::PrintToString(rooms);
    EXPECT_EQ(G[v::level], Value(5)) << "the fortress's level";
    ASSERT_TRUE(Until([] { return Count(obj::obj_player_fortress) == 1; }, 1500));
    ASSERT_TRUE(Until([] { return Room() != kCastleEntrance; }, 2000));
    EXPECT_EQ(Room(), kFortress);
    ASSERT_TRUE(Until([] { return Count(obj::obj_playerparent) == 1; }, 60));
    EXPECT_LT(First(obj::obj_playerparent).x.Real(), 100);
    ASSERT_EQ(Count(obj::obj_levelcontrol), 1);
    EXPECT_EQ(First(obj::obj_levelcontrol)[v::bgmusic], G[v::sound_castle]) << "the fortress's own code";
    // The keeper and the star coins stand out of view, switched off until the player comes near.
    bi::instance_activate_all();
    EXPECT_EQ(Count(obj::obj_mushlet_the_terrible), 1);
    EXPECT_EQ(Count(obj::obj_starcoin), 3);
    EXPECT_EQ(rooms, (std::vector<int>{int(Value(G[v::maproom]).Real()), kCastleEntrance, kFortress}));
}

// Back from the fortress's goal, the map saves the clear as before and blows the castle up; once
// the player is freed the slot holds the ruin and the credits roll; their end is the title.
TEST_F(FortressPath, TheFortressesClearIsSavedAndTheCreditsRollToTheTitle) {
    G[v::level] = 5;
    OnTheFortressNode(1);
    ASSERT_TRUE(Until([] { return Room() == kCredits; }, 300)) << ::testing::PrintToString(rooms);
    ASSERT_TRUE(bi::file_exists(kFortressSlot).Truthy());
    bi::ds_map_clear(G[v::worldmap]);
    scr::load(kFortressSlot);
    const Value castle = Value(100001.0 + 222);  // the node's placed id
    EXPECT_EQ(bi::ds_map_find_value({G[v::worldmap], castle}), Value(2)) << "saved as a ruin";
    // The roll itself is its object's (tested with it); at its closing picture a key ends it.
    for (int held = 0; held < kHeld; ++held) Step();
    ASSERT_EQ(Count(obj::obj_credits), 1);
    First(obj::obj_credits)[v::ready] = 5;
    PressJump();
    ASSERT_TRUE(Until([] { return Room() == kTitle; }, 100)) << ::testing::PrintToString(rooms);
}

}  // namespace
