// The game's laid-out rooms: what the first path needs stands where it is needed (the title, the
// first map, level 1's two rooms, the second rooms of levels 3 and 4, the tutorial levels, the
// game-over room, the shop and the hotel, the story's scene, entrance and credits rooms), the
// first world's levels and the first map's demo levels are whole, and every object they place is
// a built one (none of its events in the build's list of pending functions).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameTable.h"

namespace {

// The build's pending functions (none once every event is built); false when the build wrote no
// list to read.
bool ReadPendingFunctions(std::set<std::string>* pending) {
    std::ifstream in(TOLVANE_GAME_PENDING_LIST);
    if (!in) return false;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') pending->insert(line);
    return true;
}

// "W" and "H" of a "WxH" or "X,Y" field; false when it is not two whole numbers.
bool Pair(const std::string& text, char between, int* a, int* b) {
    std::istringstream in(text);
    char c = 0;
    return static_cast<bool>(in >> *a >> c >> *b) && c == between && in.peek() == EOF;
}

// The objects whose events are all compiled: the placed ones must be among them.
void ExpectBuilt(const gamedata::Table& table, const std::set<std::string>& pending, const std::multiset<std::string>& objects) {
    for (const std::string& object : objects) {
        const int32_t index = table.find("objects", object);
        ASSERT_GE(index, 0) << object;
        for (const gamedata::Row& row : table.rows("objects"))
            if (row.name == object)
                for (const gamedata::EventRef& e : gamedata::ObjectEvents(table, row))
                    EXPECT_EQ(pending.count(e.function), 0u) << object << " " << e.function;
    }
}

// The room's placed instances that stand outside it, by name.
std::vector<std::string> PlacedOutside(const gamedata::Table& table, const std::string& room) {
    int width = 0, height = 0;
    for (const gamedata::Row& r : table.rows("rooms"))
        if (r.name == room && !Pair(r.get("size", ""), 'x', &width, &height)) return {room + " has no size"};
    std::vector<std::string> outside;
    for (const gamedata::Row& i : table.rows("instances")) {
        if (i.get("room") != room || i.get("object") == "-") continue;
        int x = -1, y = -1;
        if (!Pair(i.get("at", ""), ',', &x, &y) || x < 0 || y < 0 || x >= width || y >= height)
            outside.push_back(i.name + " at " + i.get("at", "-"));
    }
    return outside;
}

// Where the room's instances of the object stand.
std::set<std::pair<int, int>> PlacedAt(const gamedata::Table& table, const std::string& room, const std::string& object) {
    std::set<std::pair<int, int>> at;
    for (const gamedata::Row& i : table.rows("instances")) {
        int x = 0, y = 0;
        if (i.get("room") == room && i.get("object") == object && Pair(i.get("at", ""), ',', &x, &y)) at.insert({x, y});
    }
    return at;
}

std::map<std::string, std::multiset<std::string>> PlacedObjects(const gamedata::Table& table) {
    std::map<std::string, std::multiset<std::string>> placed;  // room -> objects
    for (const gamedata::Row& r : table.rows("instances"))
        if (r.get("object") != "-") placed[r.get("room")].insert(r.get("object"));
    return placed;
}

}  // namespace

// The game's table, the build's pending functions and what each room places.
class GameLayouts : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gamedata::ReadTable(TOLVANE_ASSET_DIR, &table, &error)) << error;
        ASSERT_TRUE(ReadPendingFunctions(&pending)) << TOLVANE_GAME_PENDING_LIST;
        placed = PlacedObjects(table);
    }
    // A room of a level: its controller, the player's start in the level's first room only,
    // everything inside it, only built objects.
    void ExpectWholeRoom(const std::string& room, bool first) {
        const std::multiset<std::string>& objects = placed[room];
        EXPECT_EQ(objects.count("obj_levelcontrol"), 1u);
        EXPECT_EQ(objects.count("obj_player") + objects.count("obj_tavro"), first ? 1u : 0u);
        EXPECT_EQ(PlacedOutside(table, room), std::vector<std::string>{});
        ExpectBuilt(table, pending, objects);
    }
    gamedata::Table table;
    std::set<std::string> pending;
    std::map<std::string, std::multiset<std::string>> placed;  // room -> objects
};

TEST_F(GameLayouts, TheFirstRoomsHoldWhatThePathNeedsAndOnlyBuiltObjects) {
    const struct {
        const char* room;
        int index;
        std::vector<const char*> holds;
    } rooms[] = {
        {"rm_title", 2, {"obj_title"}},
        {"rm_worldmap_2", 46, {"obj_mapplayer", "obj_levelpanel", "obj_node", "obj_path_h"}},
        {"rm_level_tut1", 15, {"obj_levelcontrol", "obj_tavro", "obj_solid", "obj_qblock", "obj_checkpoint", "obj_goal_gate"}},
        {"rm_level_11_a", 4, {"obj_levelcontrol", "obj_tavro", "obj_warptop", "obj_warpnode", "obj_goal_gate"}},
        {"rm_level_11_b", 5, {"obj_levelcontrol", "obj_warptop", "obj_warpnode", "obj_solid"}},
        {"rm_level_13_b", 8, {"obj_levelcontrol", "obj_warptop", "obj_warpnode", "obj_starcoin", "obj_area_dialogue"}},
        {"rm_level_14_b", 10, {"obj_levelcontrol", "obj_warpnode", "obj_goal_gate", "obj_starcoin"}},
        {"rm_level_tut4", 18, {"obj_levelcontrol", "obj_firebar", "obj_ballnchain", "obj_rotodisc", "obj_lava", "obj_blaster"}},
        {"rm_31", 31, {"obj_gameover"}},  // where the way back to the map goes once the lives are out
        // The shop's and the hotel's map nodes lead to their loading rooms, whose loaders go on to the
        // shop and the lobby; a booking arrives in the corridor and rests in the booked room.
        {"rm_level_init_shop", 59, {"obj_levelcontrol", "obj_loader"}},
        {"rm_58", 58, {"obj_player_shop"}},
        {"rm_level_init_hotel", 75, {"obj_levelcontrol", "obj_loader"}},
        {"rm_74", 74, {"obj_player_shop"}},
        {"rm_73", 73, {"obj_tavro_hotel"}},
        {"rm_76", 76, {"obj_hotelcontol"}},
    };
    for (const auto& r : rooms) {
        SCOPED_TRACE(r.room);
        EXPECT_EQ(table.find("rooms", r.room), r.index);
        for (const char* object : r.holds) EXPECT_GT(placed[r.room].count(object), 0u) << object;
        ExpectBuilt(table, pending, placed[r.room]);
    }
}

// Each level a player starts in (the tutorials, the first world's and the demo levels) is a whole
// level: its controller, one player start, a goal, only built objects, everything inside the room;
// a room whose pipe or door leads nowhere else has an arrival point of its own, and each room its
// warps' code sends the player to exists and holds one.
TEST_F(GameLayouts, EachStartingLevelIsWholeAndItsWarpsLand) {
    const std::set<std::string> mouths = {"obj_warptop", "obj_warpbottom", "obj_warpleft", "obj_warpright", "obj_door"};
    const struct {
        const char* room;
        int index;
        std::vector<const char*> leadsTo;  // the rooms the warps' code names; none: the same room
    } rooms[] = {
        {"rm_level_tut1", 15, {}},
        {"rm_level_tut2", 16, {}},
        {"rm_level_tut3", 17, {}},
        {"rm_level_tut4", 18, {}},
        {"rm_level_11_a", 4, {"rm_level_11_b"}},
        {"rm_level_12", 6, {}},
        {"rm_level_13_a", 7, {"rm_level_13_b"}},
        {"rm_level_14_a", 9, {"rm_level_14_b"}},
        {"rm_level_15", 11, {}},
        {"rm_level_9", 48, {}},
        {"rm_60", 60, {}},
        {"rm_61", 61, {"rm_62", "rm_63"}},
        {"rm_64", 64, {}},
        {"rm_65", 65, {}},
        {"rm_68", 68, {}},
        {"rm_69", 69, {}},
    };
    for (const auto& r : rooms) {
        SCOPED_TRACE(r.room);
        ASSERT_EQ(table.find("rooms", r.room), r.index);
        const std::multiset<std::string>& objects = placed[r.room];
        EXPECT_EQ(objects.count("obj_levelcontrol"), 1u);
        // The player, or the marker that makes it where no checkpoint or pipe places it.
        EXPECT_EQ(objects.count("obj_tavro") + objects.count("obj_player"), 1u);
        EXPECT_GE(objects.count("obj_goal_gate"), 1u);
        EXPECT_GE(objects.count("obj_solid"), 1u);
        ExpectBuilt(table, pending, objects);
        EXPECT_EQ(PlacedOutside(table, r.room), std::vector<std::string>{});
        const bool hasMouth = std::any_of(mouths.begin(), mouths.end(), [&](const std::string& m) { return objects.count(m) > 0; });
        if (hasMouth && r.leadsTo.empty()) EXPECT_GE(objects.count("obj_warpnode"), 1u) << "a mouth with nowhere to come out";
        for (const char* target : r.leadsTo) {
            EXPECT_GE(table.find("rooms", target), 0) << target;
            EXPECT_GE(placed[target].count("obj_warpnode"), 1u) << target;
        }
    }
}

// Levels 2 to 5 of the first world, each a whole level over its rooms: the three star coins its
// code numbers, a checkpoint on the way, every room inside its bounds with only built objects and
// its controller, and each second room reached by a pipe whose way on lands: back where its code
// sends the player, or at the level's secret goal. Their first rooms start the player from the
// spawn marker, so that a checkpoint or the pipe back is the only place it comes into play then.
TEST_F(GameLayouts, TheFirstWorldsLevelsHoldTheirStarCoinsCheckpointsAndWaysOn) {
    const struct {
        const char* level;
        std::vector<const char*> rooms;  // the first room, then the one its pipe leads to
        size_t goals;                    // the normal goal and, where the level has one, the secret one
    } levels[] = {
        {"Emerald Evergreens 2", {"rm_level_12"}, 1},
        {"Emerald Evergreens 3", {"rm_level_13_a", "rm_level_13_b"}, 1},
        {"Emerald Evergreens 4", {"rm_level_14_a", "rm_level_14_b"}, 2},
        {"Emerald Evergreens 5", {"rm_level_15"}, 1},
    };
    for (const auto& l : levels) {
        SCOPED_TRACE(l.level);
        size_t coins = 0, checkpoints = 0, goals = 0;
        for (const char* room : l.rooms) {
            SCOPED_TRACE(room);
            const std::multiset<std::string>& objects = placed[room];
            EXPECT_EQ(objects.count("obj_levelcontrol"), 1u);
            EXPECT_EQ(PlacedOutside(table, room), std::vector<std::string>{});
            ExpectBuilt(table, pending, objects);
            coins += objects.count("obj_starcoin");
            checkpoints += objects.count("obj_checkpoint");
            goals += objects.count("obj_goal_gate");
        }
        EXPECT_EQ(coins, 3u);
        EXPECT_GE(checkpoints, 1u);
        EXPECT_EQ(goals, l.goals);
        EXPECT_EQ(placed[l.rooms[0]].count("obj_player"), 1u);
        EXPECT_EQ(placed[l.rooms[0]].count("obj_tavro"), 0u);
        if (l.rooms.size() < 2) continue;
        // The second room is entered through a pipe and left through its own pipe or its goal.
        const std::multiset<std::string>& second = placed[l.rooms[1]];
        EXPECT_EQ(second.count("obj_tavro") + second.count("obj_player"), 0u) << "the player comes by the pipe";
        EXPECT_GE(second.count("obj_warpnode"), 1u);
        EXPECT_GE(second.count("obj_warptop") + second.count("obj_goal_gate"), 1u);
        EXPECT_GE(placed[l.rooms[0]].count("obj_warpnode"), 1u);
    }
}

// The first world's other levels, each whole over its rooms: the secret levels and the fortress hold
// their controller in every room, the player's start in the first room only, a checkpoint and three
// star coins, their rooms' pipes land, and each ends where its goal stands: Secret 1 at the goal of
// its last room and at the secret goal beside it, Secret 2 at its goal, the fortress at its keeper, a
// boss whose orb is the goal; the demo levels of the map's demo nodes each at its goal.
TEST_F(GameLayouts, TheFirstWorldsOtherLevelsAreWholeOverTheirRooms) {
    const struct {
        const char* level;
        std::vector<const char*> rooms;  // from the room the map's node leads to, pipe by pipe
        const char* end;                 // what ends the level, in its last room
        size_t ends;
    } levels[] = {
        {"Emerald Evergreens Secret 1", {"rm_level_1s1_a", "rm_level_1s1_b", "rm_level_1s1_c"}, "obj_goal_gate", 2},
        {"Emerald Evergreens Secret 2", {"rm_level_9"}, "obj_goal_gate", 1},
        {"Emerald Evergreens Fortress", {"rm_40"}, "obj_mushlet_the_terrible", 1},
        {"Sapphire Snowscapes Demo", {"rm_65"}, "obj_goal_gate", 1},
        {"Diamond Depot Demo", {"rm_68"}, "obj_goal_gate", 1},
        {"Turquoise Tropics Demo", {"rm_69"}, "obj_goal_gate", 1},
    };
    for (const auto& l : levels) {
        SCOPED_TRACE(l.level);
        size_t coins = 0, checkpoints = 0;
        for (size_t i = 0; i < l.rooms.size(); ++i) {
            const std::string room = l.rooms[i];
            SCOPED_TRACE(room);
            const std::multiset<std::string>& objects = placed[room];
            ExpectWholeRoom(room, i == 0);
            EXPECT_GE(objects.count("obj_solid"), 1u);
            coins += objects.count("obj_starcoin");
            checkpoints += objects.count("obj_checkpoint");
            if (i + 1 < l.rooms.size()) {
                EXPECT_GE(objects.count("obj_warptop"), 1u) << "the pipe on";
                EXPECT_GE(placed[l.rooms[i + 1]].count("obj_warpnode"), 1u) << "nowhere to come out";
            }
        }
        EXPECT_EQ(coins, 3u);
        EXPECT_GE(checkpoints, 1u);
        EXPECT_EQ(placed[l.rooms.back()].count(l.end), l.ends);
    }
    // Secret 1's secret goal is the gate its goal room's code marks.
    bool secretGate = false;
    for (const gamedata::Row& r : table.rows("instances"))
        if (r.get("creation", "") == "txl_RoomCC_rm_level_1s1_c_2_Create") secretGate = r.get("object") == "obj_goal_gate";
    EXPECT_TRUE(secretGate);
    // The fortress's keeper is a boss, whose defeat leaves the goal orb.
    for (const gamedata::Row& r : table.rows("objects"))
        if (r.name == "obj_mushlet_the_terrible") EXPECT_EQ(r.get("parent", "-"), "obj_bossparent");
}

// The map's other nodes stand on the ways their neighbours' clears open: level 4's secret exit up to
// Secret 1, Secret 1's goal left to the shop and its secret goal right to the hotel, the hotel's
// opened ways right to Secret 2, and level 5's goal left to the fortress. Every cell between two
// nodes holds a path piece, and each node stands on a map node cell.
TEST_F(GameLayouts, TheMapsOtherNodesStandOnTheWaysTheirNeighboursOpen) {
    const std::string map = "rm_worldmap_2";
    auto nodeAt = [&](int entry) {
        for (const gamedata::Row& r : table.rows("instances"))
            if (r.name == "inst_rm_worldmap_2_" + std::to_string(entry)) {
                int x = -1, y = -1;
                Pair(r.get("at", ""), ',', &x, &y);
                return std::make_pair(x, y);
            }
        return std::make_pair(-1, -1);
    };
    const std::set<std::pair<int, int>> cells = PlacedAt(table, map, "obj_node");
    std::set<std::pair<int, int>> pieces = PlacedAt(table, map, "obj_path_h");
    for (const auto& v : PlacedAt(table, map, "obj_path_v")) pieces.insert(v);
    const struct {
        int from, to;
        const char* way;
    } ways[] = {
        {4, 6, "level 4's secret exit, up"},
        {6, 12, "Secret 1's exit, left"},
        {6, 31, "Secret 1's secret exit, right"},
        {31, 0, "from the hotel, right"},
        {5, 11, "level 5's exit, left"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        const std::pair<int, int> from = nodeAt(w.from), to = nodeAt(w.to);
        ASSERT_TRUE(from.first == to.first || from.second == to.second) << "not in one line";
        EXPECT_EQ(cells.count(from), 1u);
        EXPECT_EQ(cells.count(to), 1u);
        const int dx = (to.first > from.first) - (to.first < from.first), dy = (to.second > from.second) - (to.second < from.second);
        for (std::pair<int, int> at{from.first + 16 * dx, from.second + 16 * dy}; at != to; at = {at.first + 16 * dx, at.second + 16 * dy})
            EXPECT_EQ(pieces.count(at), 1u) << at.first << "," << at.second;
    }
}

// The story's rooms: each scene room holds the actors its scene starts from and the scenery its
// code dresses, the entrances their walk over ground, the credits their roll; all inside the room
// and only built objects (scenes 3 and 4 wait for their hero's objects).
TEST_F(GameLayouts, TheStoryRoomsHoldTheirActorsAndScenery) {
    const struct {
        const char* room;
        int index;
        std::vector<const char*> holds;
    } rooms[] = {
        {"rm_45", 45, {"obj_tavrostart_persistent"}},
        {"rm_scene1_a", 19, {"obj_char_1_s1", "obj_525", "obj_crowd_walk", "obj_parallax", "obj_day_night", "obj_lut"}},
        {"rm_scene1_b", 20, {"obj_grp_discussion_s1", "obj_parallax", "obj_day_night", "obj_lut"}},
        {"rm_scene2_a", 21, {"obj_magician_s2", "obj_bigbox", "obj_curtains_v", "obj_lut"}},
        {"rm_scene2_b", 22, {"obj_char_2_s2", "obj_417", "obj_crowd_walk", "obj_curtains_v", "obj_lut"}},
        {"rm_scene2_c", 23, {"obj_char2_top_s2", "obj_char3_top_s2", "obj_day_night"}},
        {"rm_scene4_a", 26, {"obj_magician_s4", "obj_bigbox"}},
        {"rm_castle_entrance", 77, {"obj_levelcontrol", "obj_nofendro_cutscene", "obj_solid"}},
        {"rm_ghosthouse_entrance", 80, {"obj_levelcontrol", "obj_nofendro_cutscene", "obj_rainmaker", "obj_solid"}},
        {"rm_nofendro_entrance", 102, {"obj_levelcontrol", "obj_nofendro_cutscene", "obj_bganimator", "obj_solid"}},
        {"rm_credits", 79, {"obj_credits", "obj_bganimator", "obj_credits_decor"}},
    };
    for (const auto& r : rooms) {
        SCOPED_TRACE(r.room);
        EXPECT_EQ(table.find("rooms", r.room), r.index);
        for (const char* object : r.holds) EXPECT_GT(placed[r.room].count(object), 0u) << object;
        ExpectBuilt(table, pending, placed[r.room]);
        EXPECT_EQ(PlacedOutside(table, r.room), std::vector<std::string>{});
    }
    // Every room of the story draws a backdrop behind its figures: none is a black field (the
    // stages, the fall, the landing and the field after the tutorial were).
    for (const char* room : {"rm_scene1_a", "rm_scene1_b", "rm_scene2_a", "rm_scene2_b", "rm_scene2_c", "rm_scene3_a",
                             "rm_scene3_b", "rm_scene4_a", "rm_43", "rm_44", "rm_47"}) {
        const auto& rows = table.rows("rooms");
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const gamedata::Row& r) { return r.name == room; });
        ASSERT_NE(row, rows.end()) << room;
        EXPECT_TRUE(row->has("backs")) << room;
    }
    // One actor of each scene, one roll; the four decorations the credits' code dresses.
    for (const char* actor : {"obj_char_1_s1", "obj_grp_discussion_s1", "obj_magician_s2", "obj_char_2_s2", "obj_char2_top_s2"})
        EXPECT_EQ(std::count_if(placed.begin(), placed.end(), [&](const auto& p) { return p.second.count(actor) > 0; }), 1) << actor;
    EXPECT_EQ(placed["rm_credits"].count("obj_credits"), 1u);
    EXPECT_EQ(placed["rm_credits"].count("obj_credits_decor"), 4u);
    // The walk's double lands on the ground below the scene and walks right to its door.
    for (const char* room : {"rm_castle_entrance", "rm_ghosthouse_entrance", "rm_nofendro_entrance"}) {
        SCOPED_TRACE(room);
        const std::set<std::pair<int, int>> scene = PlacedAt(table, room, "obj_nofendro_cutscene");
        ASSERT_EQ(scene.size(), 1u);
        const std::set<std::pair<int, int>> ground = PlacedAt(table, room, "obj_solid");
        const auto [x, y] = *scene.begin();
        bool below = false, toTheDoor = true;
        for (const auto& g : ground) below = below || (g.first <= x && x < g.first + 16 && g.second > y);
        for (int at = x - x % 16; at <= x + 128 + 16; at += 16)
            toTheDoor = toTheDoor && std::any_of(ground.begin(), ground.end(), [&](const auto& g) { return g.first == at; });
        EXPECT_TRUE(below);
        EXPECT_TRUE(toTheDoor);
    }
}

// The first map's demo levels, each whole over its rooms and themed: its controller in every room,
// the player's start in the first only, a checkpoint, three star coins, a goal per way out (Ruby
// Recesses' goal and, in the rooms its two pipes lead to, its two secret goals), the families its
// theme names and the effects it calls for.
TEST_F(GameLayouts, TheDemoLevelsAreWholeAndHoldTheirThemes) {
    const struct {
        const char* level;
        std::vector<const char*> rooms;  // the node's room, then the rooms its pipes lead to
        size_t goals;
        std::vector<const char*> holds;  // over its rooms
    } levels[] = {
        {"Topaz Terrains Demo",
         {"rm_60"},
         1,
         {"obj_slope_r", "obj_pokey", "obj_hammerkin", "obj_boomerangbro", "obj_firebro", "obj_sledgebro", "obj_sumobro",
          "obj_rockywrench", "obj_spike", "obj_heat_haze", "obj_day_night", "obj_parallax", "obj_lut", "obj_overlay_bloom"}},
        {"Ruby Recesses Demo",
         {"rm_61", "rm_62", "rm_63"},
         3,
         {"obj_lava", "obj_lavafall", "obj_firebar", "obj_rotodisc", "obj_spikeblock", "obj_piranhaplant",
          "obj_piranhaplant_fire", "obj_piranhaplant_long_down", "obj_jumpplant", "obj_fireplant", "obj_volcanolotus",
          "obj_muncher", "obj_lavabob", "obj_blargg", "obj_firesnake", "obj_lightcontrol", "obj_light_static", "obj_heat_haze"}},
        {"Amethyst Abyss Demo",
         {"rm_64"},
         1,
         {"obj_boo", "obj_bigboo", "obj_booblock", "obj_boostream", "obj_booring", "obj_boostretch", "obj_eerie", "obj_slabbo",
          "obj_slabbo_left", "obj_slabbo_up", "obj_thwimp", "obj_lightcontrol", "obj_vignette", "obj_lut"}},
    };
    for (const auto& l : levels) {
        SCOPED_TRACE(l.level);
        size_t coins = 0, checkpoints = 0, goals = 0;
        std::multiset<std::string> all;
        for (size_t i = 0; i < l.rooms.size(); ++i) {
            const std::string room = l.rooms[i];
            SCOPED_TRACE(room);
            const std::multiset<std::string>& objects = placed[room];
            ExpectWholeRoom(room, i == 0);
            EXPECT_EQ(objects.count("obj_goal_gate"), 1u) << "a gate ends the level by the first gate of its room";
            if (i > 0) EXPECT_GE(objects.count("obj_warpnode"), 1u) << "nowhere to come out";
            coins += objects.count("obj_starcoin");
            checkpoints += objects.count("obj_checkpoint");
            goals += objects.count("obj_goal_gate");
            all.insert(objects.begin(), objects.end());
        }
        EXPECT_EQ(coins, 3u);
        EXPECT_EQ(checkpoints, 1u);
        EXPECT_EQ(goals, l.goals);
        for (const char* object : l.holds) EXPECT_GT(all.count(object), 0u) << object;
    }
    // The gates of Ruby's secret rooms are its secret and second secret exits, by their rooms' code.
    for (const char* function : {"txl_RoomCC_rm_62_2_Create", "txl_RoomCC_rm_63_2_Create"}) {
        bool onTheGate = false;
        for (const gamedata::Row& r : table.rows("instances"))
            if (r.get("creation", "") == function) onTheGate = r.get("object") == "obj_goal_gate";
        EXPECT_TRUE(onTheGate) << function;
    }
}

// A deadly tide draws its liquid in front of everything from its surface down, across the room to
// its right: ground laid there would show as liquid (the floor's lower row as a band of lava), so
// every room with one holds no ground at or below its surface there.
TEST_F(GameLayouts, NoGroundLiesUnderADeadlyTide) {
    size_t tides = 0;
    for (const gamedata::Row& tide : table.rows("instances")) {
        const std::string kind = tide.get("object");
        if (kind != "obj_lava_tides" && kind != "obj_choco_tides" && kind != "obj_poison_tides") continue;
        ++tides;
        int tx = 0, ty = 0;
        ASSERT_TRUE(Pair(tide.get("at", ""), ',', &tx, &ty)) << tide.name;
        for (const gamedata::Row& i : table.rows("instances")) {
            int x = 0, y = 0;
            if (i.get("room") != tide.get("room") || !Pair(i.get("at", ""), ',', &x, &y)) continue;
            const std::string object = i.get("object");
            if (object == "obj_solid" || object == "obj_semisolid")
                EXPECT_FALSE(x >= tx && y >= ty) << tide.name << ": " << i.name << " at " << x << "," << y;
        }
    }
    EXPECT_GE(tides, 3u) << "the demo levels' still tides";
}

// The demo nodes stand on the map's node cells, each way out of them a line of path pieces to a
// node cell: Topaz left to Ruby, Ruby left to Amethyst, up and down to the next demo nodes, and
// Amethyst up to the last; the way to Topaz turns from under level 1 to its left.
TEST_F(GameLayouts, TheDemoNodesStandOnTheWaysTheirExitsOpen) {
    const std::string map = "rm_worldmap_2";
    const std::set<std::pair<int, int>> cells = PlacedAt(table, map, "obj_node");
    std::set<std::pair<int, int>> pieces = PlacedAt(table, map, "obj_path_h");
    for (const auto& v : PlacedAt(table, map, "obj_path_v")) pieces.insert(v);
    std::map<std::string, std::pair<int, int>> nodes;
    for (const gamedata::Row& r : table.rows("instances")) {
        int x = -1, y = -1;
        if (r.get("room") == map && Pair(r.get("at", ""), ',', &x, &y)) nodes[r.name] = {x, y};
    }
    const struct {
        const char* from;
        int dx, dy;
        const char* to;  // the node the way reaches, when it is one of these levels'
    } ways[] = {
        {"inst_rm_worldmap_2_14", -16, 0, "inst_rm_worldmap_2_15"}, {"inst_rm_worldmap_2_15", -16, 0, "inst_rm_worldmap_2_16"},
        {"inst_rm_worldmap_2_15", 0, -16, "inst_rm_worldmap_2_17"},  {"inst_rm_worldmap_2_15", 0, 16, "inst_rm_worldmap_2_18"},
        {"inst_rm_worldmap_2_16", 0, -16, "inst_rm_worldmap_2_19"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(std::string(w.from) + " " + std::to_string(w.dx) + "," + std::to_string(w.dy));
        ASSERT_EQ(nodes.count(w.from), 1u);
        std::pair<int, int> at = nodes[w.from];
        EXPECT_EQ(cells.count(at), 1u);
        at = {at.first + w.dx, at.second + w.dy};
        ASSERT_EQ(pieces.count(at), 1u) << "no way out";
        while (pieces.count(at)) at = {at.first + w.dx, at.second + w.dy};
        EXPECT_EQ(cells.count(at), 1u) << "the way ends at no node: " << at.first << "," << at.second;
        if (w.to) EXPECT_EQ(nodes[w.to], at);
    }
    const std::pair<int, int> first = nodes["inst_rm_worldmap_2_1"], topaz = nodes["inst_rm_worldmap_2_14"];
    const std::pair<int, int> corner{first.first, first.second + 16};
    EXPECT_EQ(PlacedAt(table, map, "obj_path_corner_ul").count(corner), 1u) << "the turn under level 1";
    EXPECT_EQ(topaz.second, corner.second);
    for (int x = topaz.first + 16; x < corner.first; x += 16) EXPECT_EQ(pieces.count({x, corner.second}), 1u) << x;
}

// A placed entry's creation or pre-creation code runs on the instance it is placed as: an entry
// with code and no object would run it for nothing, so every one stands on an object, inside its
// room.
TEST_F(GameLayouts, EveryPlacedEntryWithCodeStandsOnAnObjectInItsRoom) {
    std::vector<std::string> idle;
    std::set<std::string> rooms;
    for (const gamedata::Row& r : table.rows("instances")) {
        if (r.get("creation", "").empty() && r.get("precreation", "").empty()) continue;
        if (r.get("object") == "-") idle.push_back(r.name);
        rooms.insert(r.get("room"));
    }
    // A room whose row gives no size has no bound here to test.
    for (const gamedata::Row& r : table.rows("rooms"))
        if (r.get("size", "").empty()) rooms.erase(r.name);
    EXPECT_EQ(idle, std::vector<std::string>{}) << "code entries on no object";
    for (const std::string& room : rooms) EXPECT_EQ(PlacedOutside(table, room), std::vector<std::string>{}) << room;
}
