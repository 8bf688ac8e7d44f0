// The game's laid-out rooms: what the first path needs stands where it is needed (the title, the
// first map, level 1's two rooms and the first tutorial level), and every object
// they place is a built one (none of its events in the build's list of pending functions).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameTable.h"

namespace {

std::set<std::string> PendingFunctions() {
    std::set<std::string> pending;
    std::ifstream in(TOLVANE_GAME_PENDING_LIST);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') pending.insert(line);
    return pending;
}

}  // namespace

TEST(GameLayouts, TheFirstRoomsHoldWhatThePathNeedsAndOnlyBuiltObjects) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ReadTable(TOLVANE_ASSET_DIR, &table, &error)) << error;
    const std::set<std::string> pending = PendingFunctions();
    ASSERT_FALSE(pending.empty()) << TOLVANE_GAME_PENDING_LIST;
    std::map<std::string, std::multiset<std::string>> placed;  // room -> objects
    for (const gamedata::Row& r : table.rows("instances"))
        if (r.get("object") != "-") placed[r.get("room")].insert(r.get("object"));
    const struct {
        const char* room;
        int index;
        std::vector<const char*> holds;
    } rooms[] = {
        {"rm_title", 2, {"obj_title"}},
        {"rm_worldmap_2", 46, {"obj_mapplayer", "obj_levelpanel", "obj_node", "obj_path_h"}},
        {"rm_level_tut1", 72, {"obj_levelcontrol", "obj_tavro", "obj_solid", "obj_qblock", "obj_checkpoint", "obj_goal_gate"}},
        {"rm_level_11_a", 4, {"obj_levelcontrol", "obj_tavro", "obj_warptop", "obj_warpnode", "obj_goal_gate"}},
        {"rm_level_11_b", 5, {"obj_levelcontrol", "obj_warptop", "obj_warpnode", "obj_solid"}},
    };
    for (const auto& r : rooms) {
        SCOPED_TRACE(r.room);
        EXPECT_EQ(table.find("rooms", r.room), r.index);
        for (const char* object : r.holds) EXPECT_GT(placed[r.room].count(object), 0u) << object;
        for (const std::string& object : placed[r.room]) {
            for (const gamedata::Row& row : table.rows("objects"))
                if (row.name == object)
                    for (const gamedata::EventRef& e : gamedata::ObjectEvents(table, row))
                        EXPECT_EQ(pending.count(e.function), 0u) << object << " " << e.function;
        }
    }
}
