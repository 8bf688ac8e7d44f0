// The shop and the hotel as the shipped game plays them from their map nodes' rooms, with the
// player's own keys: the loading room hands over to the shop, the greeting opens its menu, a
// mushroom is bought and the farewell returns to the map; in the hotel the booking takes the room's
// price on to the corridor, the arrival's sigh to the booked room, and the rest cut short for its
// price gives the room's life and returns to the map.
#include "Code_String.h"
#include "GameWorld.h"
#include "IO_Main.h"
#include "Names.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class ShopAndHotel : public ::testing::Test {
protected:
    static double Count(int32_t object) { return bi::instance_number(object).Real(); }
    static int Room() { return int(txl::BuiltinGlobal(v::room).Real()); }
    static int Index(const char* room) { return int(bi::asset_get_index(room).Real()); }
    static constexpr int kJump = 4, kDown = 1, kAction1 = 5;  // actions, as the player binds them

    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        world.Step(12);  // past the start-up room: the controller set up, the keys bound
        G[v::autosave] = false;
        G[v::maproom] = bi::asset_get_index("rm_worldmap_2");
    }
    void TearDown() override {
        for (int action : {kJump, kDown, kAction1})
            if (IO_KeyDown(Key(action))) IO_PostKeyUp(Key(action));
    }
    static int Key(int action) { return int(Value(G[v::key][action]).Real()); }
    // One step, the room entered noted when it changed.
    void Step() {
        world.Step(1);
        if (rooms.empty() || rooms.back() != Room()) rooms.push_back(Room());
    }
    // The action's key pressed for a step and let go the next, as a player taps it.
    void Tap(int action) {
        IO_PostKeyDown(Key(action), false);
        Step();
        IO_PostKeyUp(Key(action));
        Step();
    }
    // Steps, tapping the action every 20 while one is given, until the condition holds; false when
    // it does not within the limit.
    bool Until(const std::function<bool()>& done, int limit, int action = -1) {
        for (int step = 0; step < limit; ++step) {
            if (done()) return true;
            if (action >= 0 && step % 20 == 19) Tap(action);
            else Step();
        }
        return done();
    }
    void Enter(const char* room) {
        bi::room_goto(bi::asset_get_index(room));
        Step();
    }

    ShippedGameWorld world;
    std::vector<int> rooms;
};

TEST_F(ShopAndHotel, TheShopSellsAMushroomAndLetsThePlayerGoBackToTheMap) {
    G[v::coins] = 500;
    const double mushrooms = Value(G[v::mushrooms]).Real();
    Enter("rm_level_init_shop");
    ASSERT_TRUE(Until([&] { return Count(obj::obj_player_shop) == 1; }, 900)) << ::testing::PrintToString(rooms);  // past the loading card
    ASSERT_TRUE(Until([&] { return Count(obj::obj_shopmanager) == 1; }, 900, kJump)) << "the greeting read";
    world.Step(30);
    Tap(kJump);  // the first entry, the mushroom, for 200
    EXPECT_EQ(Value(G[v::coins]).Real(), 300);
    EXPECT_EQ(Value(G[v::mushrooms]).Real(), mushrooms + 1);
    for (int i = 0; i < 5; ++i) Tap(kDown);
    Tap(kJump);  // "Leave"
    EXPECT_EQ(Count(obj::obj_shopmanager), 0);
    ASSERT_TRUE(Until([&] { return Room() == Index("rm_worldmap_2"); }, 900, kJump)) << "the farewell read";
    EXPECT_EQ(rooms, (std::vector<int>{59, 58, 46}));
    EXPECT_EQ(Value(G[v::coins]).Real(), 300);
}

TEST_F(ShopAndHotel, AStayInTheHotelGivesItsRoomsLifeAndReturnsToTheMap) {
    G[v::coins] = 700;
    const double lives = txl::BuiltinGlobal(v::lives).Real();
    Enter("rm_level_init_hotel");
    ASSERT_TRUE(Until([&] { return Count(obj::obj_hotelmanager) == 1; }, 900, kJump)) << "the greeting read";
    world.Step(30);
    Tap(kJump);  // the normal room, for 200
    ASSERT_TRUE(Until([&] { return Room() == 73; }, 10));
    EXPECT_EQ(Value(G[v::coins]).Real(), 500);
    EXPECT_EQ(Value(G[v::roomtype]).Real(), 0);
    ASSERT_TRUE(Until([&] { return Count(obj::obj_dialog_scene) == 1; }, 300)) << "the arrival's sigh";
    ASSERT_TRUE(Until([&] { return Room() == 76; }, 900, kJump)) << "the sigh read";
    ASSERT_TRUE(Until([&] { return Count(obj::obj_hotelcontol) == 1; }, 10));
    world.Step(60);  // the room faded in: the stay runs
    Tap(kAction1);   // the rest cut short, for 500
    ASSERT_TRUE(Until([&] { return Room() == Index("rm_worldmap_2"); }, 300));
    EXPECT_EQ(Value(G[v::coins]).Real(), 0);
    EXPECT_EQ(txl::BuiltinGlobal(v::lives).Real(), lives + 1);
    EXPECT_EQ(rooms, (std::vector<int>{75, 74, 73, 76, 46}));
}

}  // namespace
