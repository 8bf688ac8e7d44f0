// The first world map as the shipped game lays it out: its room data brings the map's
// controller, so the HUD, the map music and the pause menu (with its "Save" while autosave is
// off) are there.
#include "Code_String.h"
#include "GameWorld.h"
#include "Names.h"
#include "Facade.h"

#include <gtest/gtest.h>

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
