// The game's order as the shipped game plays it: a new game's room hands over to the first story
// scene, and each scene's actors, boxes and clip lead on to the next scene room by number, the
// player reading every page with the jump key; the clips the scenes play are there.
#include "GameWorld.h"
#include "IO_Main.h"
#include "InstanceId.h"
#include "Names.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

constexpr int kNewGameRoom = 45, kFirstScene = 19;

// The shipped game with its clips beside the world's copy of the file, drawn to the recording
// device: the story is read from the game's state, and a headless OpenGL context costs most of
// each of the thousands of steps the scenes take.
class ShippedStoryWorld : public GameWorld {
public:
    ShippedStoryWorld()
        : GameWorld(TOLVANE_GAME_DATA_FILE, std::filesystem::path(TOLVANE_GAME_DATA_FILE).parent_path(), true) {
        std::error_code ec;
        std::filesystem::create_directory_symlink(std::filesystem::path(TOLVANE_GAME_DATA_FILE).parent_path() / "Clips",
                                                  std::filesystem::path(FilePath()).parent_path() / "Clips", ec);
    }
};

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

    ShippedStoryWorld world;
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

// After the seer the story runs on the same way: the street where the companion and the hero
// bump into each other, the interview, the magician's dark room, and the fall out of the first
// room into the second, where the hero lands on the ledge and his complaint ends in the tutorial.
TEST_F(StoryOrder, TheLaterScenesAndTheFallLeadIntoTheTutorial) {
    constexpr int kFall = 43, kLanding = 44, kTutorial = 15, kLedgeTop = 192;
    bi::room_goto(24);
    Step();
    for (const int room : {25, 26, kFall, kLanding}) {
        SCOPED_TRACE(room);
        ASSERT_TRUE(ReadUntil(room, 6000)) << ::testing::PrintToString(rooms);
    }
    for (int step = 0; step < 200 && bi::instance_number(obj::obj_tavro_ground).Real() == 0; ++step) Step();
    ASSERT_EQ(bi::instance_number(obj::obj_tavro_ground).Real(), 1) << "landed";
    EXPECT_EQ(bi::instance_number(obj::obj_tavro_fall).Real(), 0);
    EXPECT_EQ(Value(txl::Of(obj::obj_tavro_ground).y).Real(), kLedgeTop) << "stands on the ledge";
    ASSERT_TRUE(ReadUntil(kTutorial, 3000)) << ::testing::PrintToString(rooms);
    EXPECT_EQ(rooms, (std::vector<int>{24, 25, 26, kFall, kLanding, kTutorial}));
}

// The room after the tutorial: the hero walks to the device lying in the street, picks it up,
// wonders about it, and the map follows.
TEST_F(StoryOrder, TheDeviceAfterTheTutorialLeadsToTheMap) {
    constexpr int kAfterTutorial = 47, kWorldMap = 46;
    bi::room_goto(kAfterTutorial);
    Step();
    ASSERT_EQ(bi::instance_number(obj::obj_327).Real(), 1);
    ASSERT_TRUE(ReadUntil(kWorldMap, 3000)) << ::testing::PrintToString(rooms);
    EXPECT_EQ(rooms, (std::vector<int>{kAfterTutorial, kWorldMap}));
}

// The shipped game's clips are there and play: the magic show's trick opens beside the data file,
// runs its two seconds (120 steps) with its frames drawn, and its end takes the story to the street.
TEST_F(StoryOrder, TheMagicShowsClipPlaysToItsEnd) {
    constexpr int kMagicShow = 21, kStreet = 22, kClipSteps = 120;
    bi::room_goto(kMagicShow);
    Step();
    world.Step(60);  // the controller's hold on the new room over
    const Value player = Id(world.Create(0, 0, "obj_videoplayer"));
    world.Step(2);  // alarm 0 opens the clip, and ends it at its length
    const double ends = Value(txl::Of(player).alarm[1]).Real();
    EXPECT_GT(ends, kClipSteps - 5) << "the clip's length, not the two steps of a clip that is missing";
    EXPECT_LE(ends, kClipSteps);
    world.Step(30);
    {
        // Let go before the steps below: the collector may free the frame's array in them.
        const Value frame = bi::video_draw();
        EXPECT_EQ(bi::array_get({frame, 0}).Real(), 0) << "a frame to show";
        EXPECT_EQ(bi::surface_get_width(bi::array_get({frame, 1})).Real(), 128);
    }
    EXPECT_EQ(Room(), kMagicShow);
    for (int step = 0; step < kClipSteps && Room() == kMagicShow; ++step) Step();
    EXPECT_EQ(Room(), kStreet);
}

}  // namespace
