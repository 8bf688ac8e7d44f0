// The scene rooms' code as a room start runs it: the parallax layers, the time of day and the
// colour look each room gives its scenery, the crowd sent left, the curtain strips rising one after
// another, the one tile layer drawn through the tint, and the screen filter's sign of the fourth
// scene; and a data file without the tint filter, which stops the game in the friends' room.
#include "SceneWorld.h"

#include "Effect_Types.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace scene_test;

class SceneRooms : public SceneWorld {
protected:
    // The one placed instance of the object in the room.
    static txl::Instance Placed(int32_t object) {
        EXPECT_EQ(Count(object), 1);
        return First(object);
    }
};

// What each room's entries hand their receivers; a room without such a receiver places none.
TEST_F(SceneRooms, EachRoomDressesItsStage) {
    struct Case {
        int room;
        std::vector<const char*> near;
        std::optional<double> hours;
        std::optional<double> look;
    } const cases[] = {
        {kScene1A, {"Back_4", "Back_3", "Back_2", "Back_1"}, 0.75, 10},
        {kScene1B, {"Tile_2", "Tile_1", "Back_4", "Back_3", "Back_2", "Back_1"}, 0.75, 10},
        {kScene2A, {}, std::nullopt, 5},
        {kScene2B, {}, std::nullopt, 5},
        {kScene2C, {}, 16.0 / 24, std::nullopt},
        {kScene3A, {"Back_4", "Back_3", "Back_2", "Back_1"}, 10.0 / 24, std::nullopt},
        {kScene3B, {}, std::nullopt, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        Enter(c.room);
        if (c.near.empty()) {
            EXPECT_EQ(Count(obj::obj_parallax), 0);
        } else {
            const Value near = Placed(obj::obj_parallax)[v::near];
            ASSERT_EQ(bi::array_length(near).Real(), double(c.near.size()));
            for (size_t i = 0; i < c.near.size(); ++i) {
                EXPECT_NE(bi::layer_get_id(c.near[i]).Real(), -1) << c.near[i];
                EXPECT_EQ(bi::array_get({near, double(i)}).Real(), bi::layer_get_id(c.near[i]).Real()) << c.near[i];
            }
        }
        if (c.hours) {
            EXPECT_EQ(Placed(obj::obj_day_night)[v::h].Get().Real(), *c.hours);
            EXPECT_TRUE(Placed(obj::obj_day_night)[v::draw].Get().Truthy());
        } else {
            EXPECT_EQ(Count(obj::obj_day_night), 0);
        }
        if (c.look)
            EXPECT_EQ(Placed(obj::obj_lut)[v::l_img].Get().Real(), *c.look);
        else
            EXPECT_EQ(Count(obj::obj_lut), 0);
    }
}

// Every passer-by of the two streets walks left, facing left, at a speed of its own.
TEST_F(SceneRooms, TheCrowdWalksLeftEachAtItsOwnSpeed) {
    struct Case { int room; double walkers; };
    for (const Case c : {Case{kScene1A, 7}, Case{kScene2B, 14}}) {
        SCOPED_TRACE(c.room);
        Enter(c.room);
        world.Step(1);
        EXPECT_EQ(Count(obj::obj_crowd_walk), c.walkers);
        std::vector<double> speeds;
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_crowd_walk)) {
            speeds.push_back(self.hspeed.Real());
            EXPECT_GE(self.hspeed.Real(), -0.75);
            EXPECT_LE(self.hspeed.Real(), -0.25);
            EXPECT_EQ(self.image_xscale.Real(), -1);
        }
        std::sort(speeds.begin(), speeds.end());
        EXPECT_EQ(std::adjacent_find(speeds.begin(), speeds.end()), speeds.end());
    }
}

// The stage's eight strips rise 10 steps apart, the first furthest back and each later one a
// depth further forward; the strip of entry 8 and the street's strip stay down. Counted from the
// room's first step: the controller holds the new room still for 30 steps, and a strip's alarm 0
// sets its alarm 1 in the alarm phase, which counts that step already (so 2 + delay - 1 steps of
// the strip's own, 91 to 161 without the hold).
TEST_F(SceneRooms, TheStageCurtainOpensStripByStrip) {
    constexpr int kHeld = 30;
    bi::room_goto(kScene2A);
    world.Step(1);
    std::vector<std::pair<Value, double>> strips;
    txl::Instance self{nullptr};
    TXL_WITH(Value(obj::obj_curtains_v)) strips.push_back({self.id, self.depth.Real()});
    ASSERT_EQ(strips.size(), 9u);
    std::map<double, int> rose;  // depth: step
    for (int step = 2; step <= 240; ++step) {
        world.Step(1);
        for (const auto& [strip, depth] : strips)
            if (Alive(strip) && txl::Of(strip).vspeed.Real() == -1 && !rose.count(depth)) rose[depth] = step;
    }
    std::map<double, int> expected;
    for (int n = 0; n < 8; ++n) expected[8 - n] = kHeld + 90 + 10 * n;
    EXPECT_EQ(rose, expected);
    Enter(kScene2B);
    world.Step(200);
    EXPECT_EQ(Placed(obj::obj_curtains_v).vspeed.Real(), 0);
}

// Only "Tile_1" of the friends' room draws through the tint, its colour (0.6, 0.6, 0.6, 1).
TEST_F(SceneRooms, OnlyTheNearTilesAreTinted) {
    Enter(kScene1B);
    const Value tint = bi::layer_get_fx("Tile_1");
    ASSERT_EQ(Text(bi::typeof(tint)), "struct");
    EXPECT_EQ(Text(bi::fx_get_name(tint)), "_filter_tintfilter");
    const Value colour = bi::fx_get_parameter({tint, "g_TintCol"});
    std::vector<double> channels;
    for (int i = 0; i < bi::array_length(colour).Real(); ++i) channels.push_back(bi::array_get({colour, i}).Real());
    EXPECT_EQ(channels, (std::vector<double>{0.6, 0.6, 0.6, 1}));
    EXPECT_TRUE(bi::fx_get_single_layer(tint).Truthy());
    for (const char* layer : {"Tile_2", "Back_4", "Back_3", "Back_2", "Back_1"})
        EXPECT_EQ(bi::layer_get_fx(layer).Real(), -1) << layer;
}

TEST_F(SceneRooms, TheFourthSceneTurnsTheScreenFiltersSign) {
    G[v::environment] = 1;
    Enter(kScene4A);
    EXPECT_EQ(G[v::environment].Get().Real(), -1);
    Enter(kScene2C);
    EXPECT_EQ(G[v::environment].Get().Real(), -1);
}

// The test world's file with the tint filter's definition and its shader renamed away, as a data
// file that lacks them; in a folder of its own, which the booted world no longer needs.
std::string WithoutTheTint(const std::filesystem::path& folder) {
    std::ifstream in(TOLVANE_TEST_WORLD_FILE, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "_filter_tintfilter", to = "_filter_tintfiltex";
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1))
        bytes.replace(at, from.size(), to);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "data.win").string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Without the filter, fx_create gives -1 and the parameter call stops the game with its message.
TEST(SceneRoomsBadData, WithoutTheTintFilterTheFriendsRoomStopsTheGame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::filesystem::path folder =
                std::filesystem::temp_directory_path() / ("tolvane_without_tint_" + std::to_string(getpid()));
            GameWorld bare(WithoutTheTint(folder));
            const bool booted = bare.Boot();
            std::filesystem::remove_all(folder);
            if (!booted) {
                std::fprintf(stderr, "the world did not boot: %s", bare.Log().c_str());
                std::exit(0);
            }
            bi::room_goto(kScene1B);
            bare.Step(2);
            std::exit(0);
        },
        [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; },
        "fx_set_parameter\\(\\) - first parameter should be an FX object");
}

}  // namespace
