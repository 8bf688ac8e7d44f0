// The tests' overlay over the game's table: rows added, rows replaced at their index (a room
// taking the game's instances placed in it along), and the same checks over the two together.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "GameTable.h"

namespace {

using Texts = std::map<std::string, std::string>;

const Texts kGame = {
    {"sprites", "0 spr_a size=16x16\n"},
    {"objects", "0 obj_base events=Create_0\n1 obj_wall parent=obj_base\n"},
    {"rooms", "0 rm_first\n1 rm_second\n"},
    {"instances", "0 inst_a room=rm_first object=obj_wall at=0,0\n1 inst_b room=rm_second object=obj_wall at=0,0\n"},
};

std::vector<std::string> Names(const gamedata::Table& table, const std::string& kind) {
    std::vector<std::string> names;
    for (const gamedata::Row& r : table.rows(kind)) names.push_back(std::to_string(r.index) + " " + r.name);
    return names;
}

}  // namespace

TEST(GameTableOverlay, AddsRowsAndReplacesRowsAtTheirIndex) {
    const Texts overlay = {
        {"sprites", "5 spr_test size=8x8\n"},
        // The game's wall given the test sprite; a test object derived from the game's base.
        {"objects", "1 obj_wall parent=obj_base sprite=spr_test\n7 obj_probe parent=obj_base\n"},
    };
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable(kGame, overlay, &table, &error)) << error;
    EXPECT_EQ(Names(table, "sprites"), (std::vector<std::string>{"0 spr_a", "5 spr_test"}));
    EXPECT_EQ(Names(table, "objects"), (std::vector<std::string>{"0 obj_base", "1 obj_wall", "7 obj_probe"}));
    EXPECT_EQ(table.rows("objects").at(1).get("sprite"), "spr_test");
    EXPECT_EQ(table.rows("objects").at(1).file, "overlay/objects.txt");
    EXPECT_EQ(Names(table, "instances"), (std::vector<std::string>{"0 inst_a", "1 inst_b"}));
}

// A replaced room leaves the game's instances in it behind; the overlay places its own, and the
// other rooms keep theirs.
TEST(GameTableOverlay, AReplacedRoomTakesItsInstancesAlong) {
    const Texts overlay = {
        {"rooms", "0 rm_first size=64x64\n"},
        {"instances", "5 inst_own room=rm_first object=obj_base at=1,1\n"},
    };
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable(kGame, overlay, &table, &error)) << error;
    EXPECT_EQ(Names(table, "rooms"), (std::vector<std::string>{"0 rm_first", "1 rm_second"}));
    EXPECT_EQ(table.rows("rooms").at(0).get("size"), "64x64");
    EXPECT_EQ(Names(table, "instances"), (std::vector<std::string>{"1 inst_b", "5 inst_own"}));
}

// Each fault of the overlay is refused with its file, line and reason.
TEST(GameTableOverlay, FaultsAreRefusedWithTheirLine) {
    struct Case {
        const char* kind;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"objects", "7 obj_wall\n", "overlay/objects.txt:1: name obj_wall is also objects index 1 of the game"},
        {"objects", "1 obj_other parent=obj_base\n", "overlay/objects.txt:1: replaces objects index 1 (obj_wall) under another name"},
        {"objects", "1 obj_wall\n", "replaces objects index 1 (obj_wall) with another parent or other events"},
        {"objects", "0 obj_base events=Create_0,Step_0\n", "replaces objects index 0 (obj_base) with another parent or other events"},
        {"objects", "7 obj_probe sprite=spr_none\n", "overlay/objects.txt:1: sprite spr_none is not in sprites.txt"},
        {"objects", "7 obj_probe depht=3\n", "overlay/objects.txt:1: unknown key 'depht'"},
        {"objects", "7 obj_probe\n7 obj_other\n", "overlay/objects.txt:2: objects index 7 is also obj_probe"},
        {"objects", "7 obj_probe events=Collision_obj_none\n", "'Collision_obj_none' is not an event"},
        {"rooms", "0 rm_other\n", "replaces rooms index 0 (rm_first) under another name"},
        {"instances", "9 inst_c room=rm_none object=obj_wall\n", "room rm_none is not in rooms.txt"},
    };
    for (const Case& c : cases) {
        gamedata::Table table;
        std::string error;
        EXPECT_FALSE(gamedata::ParseTable(kGame, {{c.kind, c.text}}, &table, &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(GameTableOverlay, AMissingOverlayFolderIsRefused) {
    gamedata::Table table;
    std::string error;
    EXPECT_FALSE(gamedata::ReadTable(TOLVANE_ASSET_DIR, TOLVANE_ASSET_DIR "/no_such_folder", &table, &error));
    EXPECT_NE(error.find("the overlay folder is not there"), std::string::npos) << error;
}

// The tests' own overlay reads over the game's table; the game's first room is empty there.
TEST(GameTableOverlay, TheTestsOverlayReads) {
    gamedata::Table game, table;
    std::string error;
    ASSERT_TRUE(gamedata::ReadTable(TOLVANE_ASSET_DIR, &game, &error)) << error;
    ASSERT_TRUE(gamedata::ReadTable(TOLVANE_ASSET_DIR, TOLVANE_TEST_ASSET_DIR, &table, &error)) << error;
    EXPECT_GT(table.rows("objects").size(), game.rows("objects").size());
    ASSERT_FALSE(table.rows("rooms").empty());
    const std::string first = table.rows("rooms").front().name;
    for (const gamedata::Row& r : table.rows("instances")) EXPECT_NE(r.get("room"), first) << r.name;
}
