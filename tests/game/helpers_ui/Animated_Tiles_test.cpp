// Animated tiles: the change schedule of the game's row, the grid's rows and width, the frame
// shown for a counter, the playing flag, and rows without frames.
#include "HelpersWorld.h"

#include <gtest/gtest.h>

using namespace helpers_test;

namespace {
constexpr int kTarget = 1599, kFrame0 = 1595;

struct Tiles : Helpers {
    Value grid() { return world->Get(self, v::animated_tiles); }
    void Update(Watch& assign, std::vector<std::pair<int, int>>& changes, int count, int& updates) {
        for (int n = 0; n < count; ++n) {
            ++updates;
            const size_t before = assign.calls.size();
            Call([] { return scr::animated_tile_update(); });
            for (size_t k = before; k < assign.calls.size(); ++k) {
                EXPECT_EQ(assign.calls[k][0].Real(), kTarget);
                changes.push_back({updates, assign.calls[k][1].Int() - kFrame0});
            }
        }
    }
};
}  // namespace

TEST(AnimatedTiles, TheGameRowChangesOnItsSchedule) {
    Tiles t;
    ASSERT_TRUE(t.self) << t.world->Log();
    t.Call([] { return scr::animated_tile_init(); });
    EXPECT_EQ(t.world->Global(v::Animated_Tile_Controller), Id(t.self));
    t.Call([] { return scr::animated_tile_add({kTarget, 0.15, 1595, 1596, 1597, 1598}); });
    // The copy into the target sprite is watched, not made.
    Watch assign("sprite_assign");
    std::vector<std::pair<int, int>> changes;
    int updates = 0;
    t.Update(assign, changes, 54, updates);
    const std::vector<std::pair<int, int>> expected = {{7, 1}, {14, 2}, {21, 3}, {27, 0}, {34, 1}, {40, 2}, {47, 3}, {54, 0}};
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(t.Call([] { return scr::animated_tile_get_next_frame(0); }).Real(), 9);
    EXPECT_EQ(t.Call([] { return scr::animated_tile_get_frame_count(0); }).Real(), 4);
    EXPECT_EQ(t.Call([] { return scr::animated_tile_get_background(0); }).Real(), kTarget);
    // A disabled row reads as not playing and still animates.
    t.Call([] { return scr::animated_tile_disable_all(); });
    EXPECT_TRUE(t.Call([] { return scr::animated_tile_is_playing(0); }) == false);
    t.Update(assign, changes, 7, updates);
    EXPECT_EQ(changes.back(), (std::pair<int, int>{60, 1}));
    t.Call([] { return scr::animated_tile_enable_all(); });
    EXPECT_TRUE(t.Call([] { return scr::animated_tile_is_playing(0); }) == true);
    // A counter of 4.05 over four frames shows frame 0.
    bi::ds_grid_set({t.grid(), 3, 0, 4.05});
    EXPECT_EQ(t.Call([] { return scr::animated_tile_get_current_background(0); }).Real(), kFrame0);
    bi::ds_grid_set({t.grid(), 3, 0, 6.99});
    EXPECT_EQ(t.Call([] { return scr::animated_tile_get_current_background(0); }).Real(), kFrame0 + 2);
    t.Call([] { return scr::animated_tile_cleanup(); });
    EXPECT_TRUE(bi::ds_exists({t.grid(), 2}) == false);
}

TEST(AnimatedTiles, RowsWidenTheGridAndNeverNarrowIt) {
    Tiles t;
    ASSERT_TRUE(t.self) << t.world->Log();
    t.Call([] { return scr::animated_tile_init(); });
    EXPECT_EQ(bi::ds_grid_width(t.grid()).Real(), 7);
    EXPECT_EQ(bi::ds_grid_height(t.grid()).Real(), 0);
    t.Call([] { return scr::animated_tile_add({kTarget, 1, 1, 2, 3, 4}); });
    bi::ds_grid_resize({t.grid(), 10, 1});
    t.Call([] { return scr::animated_tile_add({kTarget, 1, 1, 2, 3, 4, 5, 6}); });
    EXPECT_EQ(bi::ds_grid_width(t.grid()).Real(), 12);
    t.Call([] { return scr::animated_tile_add({kTarget, 1, 9}); });
    EXPECT_EQ(bi::ds_grid_width(t.grid()).Real(), 12);
    EXPECT_EQ(bi::ds_grid_height(t.grid()).Real(), 3);
    for (int column : {10, 11}) EXPECT_EQ(bi::ds_grid_get({t.grid(), column, 0}).Real(), 0);
    EXPECT_EQ(bi::ds_grid_get({t.grid(), 11, 1}).Real(), 6);
    // Added from elsewhere, the row still goes to the controller.
    CInstance* other = t.world->Create(0, 0, "obj_rex");
    { txl::Instance self{nullptr}; TXL_WITH(Id(other)) scr::animated_tile_add({kTarget, 1, 7}); }
    EXPECT_EQ(bi::ds_grid_height(t.grid()).Real(), 4);
}

// A row with no frames has no image to show: it changes nothing, where the remainder of its
// counter by a frame count of 0 would raise an error at its first change.
TEST(AnimatedTiles, ARowWithoutFramesChangesNothing) {
    Tiles t;
    ASSERT_TRUE(t.self) << t.world->Log();
    t.Call([] { return scr::animated_tile_init(); });
    t.Call([] { return scr::animated_tile_add({kTarget, 1}); });
    t.Call([] { return scr::animated_tile_add({kTarget, 1, 1596}); });
    Watch assign("sprite_assign");
    std::vector<std::pair<int, int>> changes;
    int updates = 0;
    EXPECT_EQ(ErrorOf([&] { t.Update(assign, changes, 3, updates); }), "");
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(t.Call([] { return scr::animated_tile_get_current_frame(0); }).Real(), 0);
    EXPECT_TRUE(t.Call([] { return scr::animated_tile_get_current_background(0); }).IsUndefined());
}

TEST(AnimatedTiles, NoControllerNoWork) {
    Tiles t;
    ASSERT_TRUE(t.self) << t.world->Log();
    t.Call([] { return scr::animated_tile_init(); });
    const Value grid = t.grid();
    G[v::Animated_Tile_Controller] = -4;
    t.Call([] { return scr::animated_tile_add({kTarget, 1, 1596}); });
    Watch assign("sprite_assign");
    EXPECT_EQ(ErrorOf([&] { t.Call([] { return scr::animated_tile_update(); }); }), "");
    EXPECT_EQ(bi::ds_grid_height(grid).Real(), 0);
    EXPECT_TRUE(assign.calls.empty());
}
