// The first world map as the shipped game lays it out: the ways its clears open, and its room data brings the map's
// controller, so the HUD, the map music and the pause menu (with its "Save" while autosave is
// off) are there.
#include "Code_String.h"
#include "GameWorld.h"
#include "Names.h"
#include "Facade.h"
#include "IO_Main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {
double Count(int32_t object) { return bi::instance_number(object).Real(); }
txl::Instance First(int32_t object) { return txl::Of(bi::instance_find({object, 0})); }
std::string Text(const Value& v) {
    const char* text = RValue_GetString(v.Raw());
    return text ? text : "";
}
}  // namespace

TEST(FirstMap, ItsControllerIsPlacedAndBringsTheHudAndThePauseMenu) {
    ShippedGameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    world.Step(12);  // past the start-up room: the controller set up
    G[v::autosave] = false;
    bi::room_goto(bi::asset_get_index("rm_worldmap_2"));
    world.Step(1);
    ASSERT_EQ(Count(obj::obj_mapplayer), 1);
    ASSERT_EQ(Count(obj::obj_mapmanager), 1);
    const txl::Instance manager = First(obj::obj_mapmanager);
    EXPECT_GT(Value(manager.alarm[0]).Real(), 0);  // the map music to come
    world.Step(40);
    ASSERT_EQ(Count(obj::obj_hud_map), 1);
    const txl::Instance player = First(obj::obj_mapplayer);
    EXPECT_EQ(manager.x, player.x + 8);  // on the player's cell
    EXPECT_EQ(manager.y, player.y + 8);
    // The pause shows the HUD's menu, and without autosave it offers the save.
    player[v::freeze] = true;
    world.Step(1);
    const txl::Instance hud = First(obj::obj_hud_map);
    EXPECT_TRUE(Value(hud[v::pause]).Truthy());
    EXPECT_EQ(Text(hud[v::menu][3]), "Save");
}

// The ways to the first world's other nodes open as play opens them: coming back to a node with the
// clear its goal gives (1 the goal, 2 the secret goal) reveals the pieces on that side up to the next
// node; standing on the hotel reveals the ways around it. Before, each of them is hidden.
TEST(FirstMap, TheWaysToTheOtherNodesOpenOnTheirClears) {
    ShippedGameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    world.Step(12);
    G[v::autosave] = false;
    const struct {
        const char* way;
        int x, y, clear;       // the node come back to, and the clear
        int dx, dy;            // the side that opens
    } ways[] = {
        {"level 4's secret goal: up to Secret 1", 128, 96, 2, 0, -16},
        {"Secret 1's goal: left to the shop", 128, 32, 1, -16, 0},
        {"Secret 1's secret goal: right to the hotel", 128, 32, 2, 16, 0},
        {"standing on the hotel: right to Secret 2", 192, 32, 0, 16, 0},
        {"level 5's goal: left to the fortress", 64, 96, 1, -16, 0},
    };
    // The alpha of the piece whose cell is at (x, y); -1 for none there.
    const auto at = [](int32_t object, int x, int y) {
        for (int i = 0; i < bi::instance_number(object).Int(); ++i) {
            const Value found = bi::instance_find({object, i});
            if (txl::Of(found).x.Real() == x && txl::Of(found).y.Real() == y) return found;
        }
        return Value(-4);
    };
    const auto pieceAlpha = [&](int x, int y) {
        const Value piece = at(obj::obj_pathparent, x, y);
        return piece == -4 ? -1.0 : txl::Of(piece).image_alpha.Real();
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        bi::ds_map_replace({G[v::worldmap], "playerx", w.x});
        bi::ds_map_replace({G[v::worldmap], "playery", w.y});
        G[v::level] = -1;
        G[v::clear] = w.clear;
        bi::room_goto(bi::asset_get_index("rm_worldmap_2"));
        world.Step(1);
        ASSERT_EQ(Count(obj::obj_mapplayer), 1);
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(pieceAlpha(w.x + i * w.dx, w.y + i * w.dy), 0) << "piece " << i << " before";
        world.Step(240);
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(pieceAlpha(w.x + i * w.dx, w.y + i * w.dy), 1) << "piece " << i;
        EXPECT_FALSE(at(obj::obj_levelpanel, w.x + 4 * w.dx, w.y + 4 * w.dy) == -4) << "a node at the way's end";
    }
}

namespace {
// A key of the keyboard down for one step, let go after it.
void PressKey(GameWorld& world, int key) {
    IO_PostKeyDown(key, false);
    world.Step(1);
    IO_PostKeyUp(key);
    world.Step(1);
}
}  // namespace

// Saving by hand as the README tells it: on the map Enter opens the map's menu, Right walks to
// "Save" and Space takes it, which writes the slot.
TEST(FirstMap, ItsSaveIsReachedByTheReadmesKeys) {
    constexpr int kEnter = 13, kSpace = 32, kRight = 39;
    constexpr const char* kSlot = "wm_readme_keys.sav";
    ShippedGameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    world.Step(12);
    G[v::autosave] = false;
    G[v::file] = kSlot;
    bi::room_goto(bi::asset_get_index("rm_worldmap_2"));
    // The map takes keys once the screen has faded in and the map player stands still.
    const auto ready = [] {
        return Count(obj::obj_hud_map) == 1 && Count(obj::obj_mapopener) == 0 &&
               txl::Of(Value(obj::obj_controller))[v::fade] == 1 && !(First(obj::obj_mapplayer)[v::status] == "WAIT");
    };
    for (int step = 0; step < 600 && !ready(); ++step) world.Step(1);
    ASSERT_TRUE(ready());
    const txl::Instance hud = First(obj::obj_hud_map);
    PressKey(world, kEnter);
    ASSERT_TRUE(Value(hud[v::pause]).Truthy()) << "Enter opens the map's menu";
    for (int i = 0; i < 8 && Text(hud[v::menu][hud[v::choice]]) != "Save"; ++i) PressKey(world, kRight);
    ASSERT_EQ(Text(hud[v::menu][hud[v::choice]]), "Save");
    EXPECT_FALSE(bi::file_exists(kSlot).Truthy());
    PressKey(world, kSpace);
    EXPECT_TRUE(bi::file_exists(kSlot).Truthy()) << "Space on \"Save\" writes the slot";
    bi::file_delete(kSlot);
}

// Every node and every piece of path of the first map is drawn whole inside the map's view.
TEST(FirstMap, EveryNodeAndPathPieceIsInsideTheView) {
    ShippedGameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    world.Step(12);
    bi::room_goto(bi::asset_get_index("rm_worldmap_2"));
    world.Step(41);  // the start's fade over, every instance running
    const Value camera = bi::view_get_camera(0);
    ASSERT_GE(camera.Real(), 0);
    const double left = bi::camera_get_view_x(camera).Real(), top = bi::camera_get_view_y(camera).Real();
    const double right = left + bi::camera_get_view_width(camera).Real(), bottom = top + bi::camera_get_view_height(camera).Real();
    int seen = 0;
    for (int32_t kind : {obj::obj_levelpanel, obj::obj_pathparent})
        for (int i = 0; i < bi::instance_number(kind).Int(); ++i) {
            const txl::Instance piece = txl::Of(bi::instance_find({kind, i}));
            const Value sprite = piece.sprite_index;
            const double xs = piece.image_xscale.Real(), ys = piece.image_yscale.Real();
            const double x0 = piece.x.Real() - bi::sprite_get_xoffset(sprite).Real() * xs;
            const double y0 = piece.y.Real() - bi::sprite_get_yoffset(sprite).Real() * ys;
            const double x1 = x0 + bi::sprite_get_width(sprite).Real() * xs, y1 = y0 + bi::sprite_get_height(sprite).Real() * ys;
            SCOPED_TRACE(testing::Message() << Text(bi::object_get_name(Value(piece.object_index))) << " at " << piece.x.Real()
                                            << "," << piece.y.Real());
            EXPECT_GE(std::min(x0, x1), left);
            EXPECT_GE(std::min(y0, y1), top);
            EXPECT_LE(std::max(x0, x1), right);
            EXPECT_LE(std::max(y0, y1), bottom);
            ++seen;
        }
    EXPECT_GT(seen, 30) << "the map's nodes and its ways";
}
