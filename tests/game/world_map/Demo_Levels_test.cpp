// The first map's demo levels as the shipped game plays them: each starts its player, whose camera
// follows it through the level; Ruby Recesses' secret rooms end the level by its two secret exits,
// and their clears open the map's ways the Ruby node names, as Topaz's and Amethyst's goals do
// theirs. The way to Topaz is shown from the start.
#include "GameWorld.h"
#include "IO_Main.h"
#include "Names.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

class DemoLevels : public ::testing::Test {
protected:
    static double Count(int32_t object) { return bi::instance_number(object).Real(); }
    static txl::Instance First(int32_t object) { return txl::Of(bi::instance_find({object, 0})); }
    static int Room() { return int(txl::BuiltinGlobal(v::room).Real()); }
    static constexpr int kDown = 1, kRight = 3, kJump = 4, kRun = 5;  // actions, as the player binds them
    static constexpr int kNoone = -4;

    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        world.Step(12);  // past the start-up room: the controller set up
        G[v::autosave] = false;
        G[v::maproom] = bi::asset_get_index("rm_worldmap_2");
    }
    void TearDown() override {
        for (int action : {kDown, kRight, kJump, kRun}) {
            const int key = int(Value(G[v::key][action]).Real());
            if (IO_KeyDown(key)) IO_PostKeyUp(key);
        }
    }
    bool Until(const std::function<bool()>& done, int limit) {
        for (int step = 0; step < limit && !done(); ++step) world.Step(1);
        return done();
    }
    // The level's room entered as its node enters it, played past its start card and its name
    // card, until its player is there.
    bool Play(const char* room) {
        bi::room_goto(bi::asset_get_index(room));
        world.Step(1);
        return Until([] { return Count(obj::obj_tavrostart) + Count(obj::obj_gamestart) == 0 && Count(obj::obj_playerparent) == 1; },
                     1500);
    }
    // The player at the level's left end, left alone there for three seconds.
    void ExpectAFairStart(const char* room) {
        const int index = int(bi::asset_get_index(room).Real());
        EXPECT_LT(First(obj::obj_playerparent).x.Real(), 100);
        world.Step(180);
        EXPECT_EQ(Room(), index);
        EXPECT_EQ(Count(obj::obj_playerparent), 1);
        EXPECT_EQ(Count(obj::obj_player_dead), 0);
    }
    // The player put down at (x, y) with the view over it, as if it had walked there: the level
    // keeps only what is in view active, so a player set down out of view would be switched off.
    void SetDown(double x, double y) {
        txl::Instance player = First(obj::obj_playerparent);
        player.x = x;
        player.y = y;
        const double left = std::max(0.0, x - 160);
        G[v::gx] = left;
        bi::camera_set_view_pos({First(obj::obj_camera)[v::camera], left, G[v::gy]});
        world.Step(1);
    }
    // The map, come back to at the node's cell with the clear a level left.
    void BackOnTheMap(int x, int y, int clear) {
        bi::ds_map_replace({G[v::worldmap], "playerx", x});
        bi::ds_map_replace({G[v::worldmap], "playery", y});
        G[v::level] = -1;
        G[v::clear] = clear;
        bi::room_goto(bi::asset_get_index("rm_worldmap_2"));
        world.Step(1);
    }
    // The alpha of the path piece whose cell is at (x, y); -1 for none there.
    static double PieceAlpha(int x, int y) {
        for (int i = 0; i < bi::instance_number(obj::obj_pathparent).Int(); ++i) {
            const txl::Instance piece = txl::Of(bi::instance_find({obj::obj_pathparent, i}));
            if (piece.x.Real() == x && piece.y.Real() == y && !(piece.object_index == obj::obj_path_point_l) &&
                !(piece.object_index == obj::obj_path_point_r) && !(piece.object_index == obj::obj_path_point_u) &&
                !(piece.object_index == obj::obj_path_point_d))
                return piece.image_alpha.Real();
        }
        return -1;
    }
    static bool PanelAt(int x, int y) {
        for (int i = 0; i < bi::instance_number(obj::obj_levelpanel).Int(); ++i) {
            const txl::Instance panel = txl::Of(bi::instance_find({obj::obj_levelpanel, i}));
            if (panel.x.Real() == x && panel.y.Real() == y) return true;
        }
        return false;
    }

    ShippedGameWorld world;
};

}  // namespace

// Each level's player starts at its left end, and a player who waits there is left alone: nothing
// reaches the start in its first seconds, and the level runs on.
// (Ruby Recesses' start is waited at in the test of its ends, which plays it anyway.)
TEST_F(DemoLevels, EachStartsItsPlayerWhereNothingReachesIt) {
    for (const char* room : {"rm_60", "rm_64"}) {
        SCOPED_TRACE(room);
        ASSERT_TRUE(Play(room));
        ExpectAFairStart(room);
    }
}

// A side-view water line repaints the view below it with what was drawn above it, over everything
// drawn before it: in every room, each placed block below such a line is drawn after it, in front,
// so that it shows (Turquoise Tropics' beach blocks once lay under a line at the room's top).
TEST_F(DemoLevels, EveryRoomsBlocksStandInFrontOfTheWaterLinesAboveThem) {
    constexpr double kBlock = 16, kBob = 3;  // a block's height; the line bobs 2.33 up and down
    int pairs = 0;
    constexpr int kRooms = 256;  // past the last index the game uses (the indices have gaps)
    for (int room = 0; room < kRooms; ++room) {
        if (!bi::room_exists(room).Truthy()) continue;
        bi::room_goto(room);
        world.Step(1);
        if (Room() != room) continue;  // a room that leaves at once shows nothing
        bi::instance_activate_all();
        std::vector<txl::Instance> lines, blocks;
        for (int i = 0; i < int(Count(obj::obj_water_side_distortion)); ++i)
            lines.push_back(txl::Of(bi::instance_find({obj::obj_water_side_distortion, i})));
        for (int i = 0; i < int(Count(obj::obj_blockparent)); ++i)
            blocks.push_back(txl::Of(bi::instance_find({obj::obj_blockparent, i})));
        for (const txl::Instance& line : lines)
            for (const txl::Instance& block : blocks) {
                if (block.y.Real() + kBlock <= line.ystart.Real() - kBob) continue;  // wholly above the line
                ++pairs;
                EXPECT_LT(block.depth.Real(), line.depth.Real())
                    << "room " << room << ": the block at " << block.x.Real() << "," << block.y.Real()
                    << " lies under the water line at " << line.ystart.Real();
            }
    }
    EXPECT_GT(pairs, 0);  // the tropics' beach has blocks under its lagoon's line
}

// Each level run through at full speed from its start, Right and Run held and a long jump every
// half second: the view keeps the player inside it, left to right, on every step, until the run
// ends in a wall's foot, a pit or an enemy (the first stretch of each level is where a view that
// does not follow loses it).
TEST_F(DemoLevels, TheViewKeepsUpWithAPlayerRunningAtFullSpeed) {
    constexpr int kSteps = 600;
    for (const char* room : {"rm_60", "rm_61", "rm_64", "rm_65", "rm_68", "rm_69"}) {
        SCOPED_TRACE(room);
        // Each from its start, as from the map: no checkpoint of the level before.
        G[v::checkpoint] = kNoone;
        G[v::checkpointroom] = kNoone;
        ASSERT_TRUE(Play(room));
        // and the room change's transition over, which holds the level still
        ASSERT_TRUE(Until([] { return First(obj::obj_controller)[v::fmode] == 0 && Count(obj::obj_playerparent) == 1; }, 600));
        const int index = Room();
        for (int action : {kRight, kRun}) IO_PostKeyDown(int(Value(G[v::key][action]).Real()), false);
        double farthest = 0;
        const int jump = int(Value(G[v::key][kJump]).Real());
        for (int step = 0; step < kSteps && Room() == index && Count(obj::obj_playerparent) == 1; ++step) {
            if (step % 40 == 0) IO_PostKeyDown(jump, false);
            if (step % 40 == 30) IO_PostKeyUp(jump);
            world.Step(1);
            if (Count(obj::obj_playerparent) != 1) break;
            const Value view = bi::view_get_camera(0);
            const double left = bi::camera_get_view_x(view).Real(), width = bi::camera_get_view_width(view).Real();
            const double x = First(obj::obj_playerparent).x.Real();
            farthest = std::max(farthest, x);
            ASSERT_TRUE(x >= left && x <= left + width) << "step " << step << ": the player at " << x << ", the view "
                                                        << left << " to " << left + width;
        }
        EXPECT_GT(farthest, 320) << "the run never left the first screen";
        for (int action : {kRight, kJump, kRun})
            if (IO_KeyDown(int(Value(G[v::key][action]).Real()))) IO_PostKeyUp(int(Value(G[v::key][action]).Real()));
        world.Step(1);
    }
}

// A skewer's trunk waits at home for its cycle, not stopped: one whose way is blocked by ground
// while it is still at home counts as stopped, and once it rams nothing stops it (in Sapphire
// Snowscapes two ran on across the whole room, their spikes over every floor of it). In every
// level, with its player there, each trunk is at home and ready to ram and to stop.
TEST_F(DemoLevels, EverySkewersTrunkWaitsAtHomeReadyToRamAndToStop) {
    int trunks = 0;
    for (const char* room : {"rm_60", "rm_61", "rm_64", "rm_65", "rm_68", "rm_69"}) {
        SCOPED_TRACE(room);
        ASSERT_TRUE(Play(room));
        // past the level's start, in which the level is still switched off
        world.Step(120);
        for (int i = 0; i < int(Count(obj::obj_skewerparent)); ++i) {
            const txl::Instance trunk = txl::Of(bi::instance_find({obj::obj_skewerparent, i}));
            ++trunks;
            EXPECT_EQ(Value(trunk[v::ready]).Real(), 0) << "the trunk from " << trunk.xstart.Real() << "," << trunk.ystart.Real();
            EXPECT_EQ(trunk.x.Real(), trunk.xstart.Real());
            EXPECT_EQ(trunk.y.Real(), trunk.ystart.Real());
        }
    }
    EXPECT_EQ(trunks, 5);  // Sapphire Snowscapes': one up, two down, one left, one right
}

// Ruby Recesses' two secret pipes lead to its secret rooms, each with one gate: past its tape the
// level ends by the secret exit in the first and by the second secret exit in the other, as past
// the level's own gate it ends by its goal.
TEST_F(DemoLevels, RubyRecessesPipesAndGatesEndItByItsGoalAndItsTwoSecretExits) {
    const struct {
        const char* room;  // the room the pipe leads to; none: the level's own gate
        double clear;
    } ends[] = {{nullptr, 1}, {"rm_62", 2}, {"rm_63", 3}};
    for (const auto& e : ends) {
        SCOPED_TRACE(e.room ? e.room : "rm_61");
        ASSERT_TRUE(Play("rm_61"));
        if (!e.room) ExpectAFairStart("rm_61");
        if (e.room) {
            const int target = int(bi::asset_get_index(e.room).Real());
            Value pipe = -4;
            for (int i = 0; i < bi::instance_number(obj::obj_warptop).Int(); ++i) {
                const Value w = bi::instance_find({obj::obj_warptop, i});
                if (txl::Of(w)[v::destination] == target) pipe = w;
            }
            ASSERT_FALSE(pipe == -4) << "no pipe leads there";
            SetDown(txl::Of(pipe).x.Real() + 16, txl::Of(pipe).y.Real() - 16);
            world.Step(10);
            const int down = int(Value(G[v::key][kDown]).Real());
            IO_PostKeyDown(down, false);
            const bool arrived = Until([&] { return Room() == target; }, 300);
            IO_PostKeyUp(down);
            ASSERT_TRUE(arrived);
            ASSERT_TRUE(Until([] { return Count(obj::obj_playerparent) == 1; }, 300)) << "out of the pipe";
        }
        ASSERT_EQ(Count(obj::obj_goal_gate), 1);
        G[v::clear] = 0;
        SetDown(First(obj::obj_goal_tape).x.Real() + 24, First(obj::obj_playerparent).y.Real());
        EXPECT_TRUE(Until([] { return Value(G[v::clear]).Real() != 0; }, 60));
        EXPECT_EQ(Value(G[v::clear]).Real(), e.clear);
    }
}

// Coming back to a demo node with the clear its level gave opens the pieces on the side the node
// names, up to the next node; before, they are hidden.
TEST_F(DemoLevels, TheirClearsOpenTheWaysTheirNodesName) {
    const struct {
        const char* way;
        int x, y, clear;  // the node come back to, and the clear
        int dx, dy, pieces;
    } ways[] = {
        {"Topaz's goal: left to Ruby", 224, 176, 1, -16, 0, 5},
        {"Ruby's goal: left to Amethyst", 128, 176, 1, -16, 0, 3},
        {"Ruby's secret exit: up", 128, 176, 2, 0, -16, 1},
        {"Ruby's second secret exit: down", 128, 176, 3, 0, 16, 1},
        {"Amethyst's goal: up", 64, 176, 1, 0, -16, 1},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        BackOnTheMap(w.x, w.y, w.clear);
        ASSERT_EQ(Count(obj::obj_mapplayer), 1);
        for (int i = 1; i <= w.pieces; ++i) EXPECT_EQ(PieceAlpha(w.x + i * w.dx, w.y + i * w.dy), 0) << "piece " << i << " before";
        Until([&] { return PieceAlpha(w.x + w.pieces * w.dx, w.y + w.pieces * w.dy) == 1; }, 240);
        for (int i = 1; i <= w.pieces; ++i) EXPECT_EQ(PieceAlpha(w.x + i * w.dx, w.y + i * w.dy), 1) << "piece " << i;
    }
    EXPECT_TRUE(PanelAt(128, 176));  // Ruby's node, at the end of Topaz's way
    EXPECT_TRUE(PanelAt(64, 176));   // Amethyst's, at the end of Ruby's
}

// On a fresh map the way down from level 1 and round to the Topaz node is shown, and the map's
// player walks it there and back; the Ruby node and the way to it are hidden.
TEST_F(DemoLevels, TheWayToTopazIsShownFromTheStartAndWalked) {
    BackOnTheMap(256, 160, 0);
    ASSERT_EQ(Room(), int(bi::asset_get_index("rm_worldmap_2").Real()));
    const auto panelAlpha = [](int x, int y) {
        for (int i = 0; i < bi::instance_number(obj::obj_levelpanel).Int(); ++i) {
            const txl::Instance panel = txl::Of(bi::instance_find({obj::obj_levelpanel, i}));
            if (panel.x.Real() == x && panel.y.Real() == y) return panel.image_alpha.Real();
        }
        return -1.0;
    };
    EXPECT_EQ(PieceAlpha(256, 176), 1);
    EXPECT_EQ(PieceAlpha(240, 176), 1);
    EXPECT_EQ(panelAlpha(224, 176), 1);
    EXPECT_EQ(panelAlpha(128, 176), 0);
    EXPECT_EQ(PieceAlpha(208, 176), 0);
    // Walked: down from level 1, round the corner, on to the node.
    const auto walk = [&](int action, double x, double y) {
        txl::Instance player = First(obj::obj_mapplayer);
        const int key = int(Value(G[v::key][action]).Real());
        IO_PostKeyDown(key, false);
        const bool walking = Until([&] { return Value(player[v::status]) == "WALK"; }, 900);
        IO_PostKeyUp(key);
        ASSERT_TRUE(walking);
        EXPECT_TRUE(Until([&] { return player.x.Real() == x && player.y.Real() == y; }, 240)) << player.x.Real() << "," << player.y.Real();
    };
    walk(kDown, 224, 176);
    walk(kRight, 256, 160);
}
