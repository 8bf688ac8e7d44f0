// The game's order as the shipped game plays it: a new game's room hands over to the first story
// scene, and each scene's actors, boxes and clip lead on to the next scene room by number, the
// player reading every page with the jump key.
#include "GameWorld.h"
#include "IO_Main.h"
#include "Names.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kNewGameRoom = 45, kFirstScene = 19;

class StoryOrder : public ::testing::Test {
protected:
    static int Room() { return int(txl::BuiltinGlobal(v::room).Real()); }
    static int Key(int action) { return int(Value(G[v::key][action]).Real()); }
    static constexpr int kJump = 4;

    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        world.Step(12);  // past the start-up room: the controller set up, the keys bound
        G[v::autosave] = false;
    }
    void TearDown() override {
        if (IO_KeyDown(Key(kJump))) IO_PostKeyUp(Key(kJump));
    }
    void Step() {
        world.Step(1);
        if (rooms.empty() || rooms.back() != Room()) rooms.push_back(Room());
    }
    // Steps until the room is entered, tapping the jump key every 10 steps as a quick reader does.
    bool ReadUntil(int room, int limit) {
        for (int step = 0; step < limit && Room() != room; ++step) {
            if (step % 10 == 9) {
                IO_PostKeyDown(Key(kJump), false);
                Step();
                IO_PostKeyUp(Key(kJump));
            } else {
                Step();
            }
        }
        return Room() == room;
    }

    ShippedGameWorld world;
    std::vector<int> rooms;
};

// A new game goes to its room (what the title's New Game does once the slot is cleared); the
// loader's card there leads to the first scene, where the hero walks out with the camera on him.
TEST_F(StoryOrder, ANewGameOpensWithTheFirstStoryScene) {
    scr::reset_variables();
    bi::room_goto(kNewGameRoom);
    Step();
    ASSERT_TRUE(ReadUntil(kFirstScene, 1200)) << ::testing::PrintToString(rooms);
    EXPECT_EQ(rooms, (std::vector<int>{kNewGameRoom, kFirstScene}));
    ASSERT_EQ(bi::instance_number(obj::obj_char_1_s1).Real(), 1);
    const txl::Instance hero = txl::Of(obj::obj_char_1_s1);
    world.Step(60);
    EXPECT_GT(Value(hero.x).Real(), 64) << "walks towards the prop";
    EXPECT_EQ(bi::instance_number(obj::obj_525).Real(), 1);
}

// From the first scene the story runs by itself, page by page, through the scene rooms in their
// order: the street, the group's talk, the magic show and its clip, the street after the show,
// the seer, and on to the third scene.
TEST_F(StoryOrder, TheScenesFollowOneAnotherByRoomNumber) {
    bi::room_goto(kFirstScene);
    Step();
    for (const int room : {20, 21, 22, 23, 24}) {
        SCOPED_TRACE(room);
        ASSERT_TRUE(ReadUntil(room, 6000)) << ::testing::PrintToString(rooms);
    }
    EXPECT_EQ(rooms, (std::vector<int>{19, 20, 21, 22, 23, 24}));
}

}  // namespace
