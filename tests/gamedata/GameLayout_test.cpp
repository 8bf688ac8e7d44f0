// Room layouts: each keyed cell of a room's grid becomes a placed instance at its cell, numbered
// from the layout's first index; a damaged layout is refused with its line, never grows unbounded.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "GameTable.h"
#include "RoomLayout.h"

namespace {

using Texts = std::map<std::string, std::string>;

// Builds the whole set of table files in memory, keyed by file name without its extension, so a
// case varies only the layouts text. The other files supply the names a layout may refer to, and
// inst_code already holds instances index 0, which the index clash case relies on.
Texts Table(const std::string& layouts) {
    return {
        {"sprites", "0 spr_ground size=16x16\n"},
        {"objects", "0 obj_floor\n1 obj_block\n2 obj_start\n"},
        {"rooms", "0 rm_one size=320x240\n1 rm_two size=320x240\n"},
        {"instances", "0 inst_code room=rm_one object=obj_start at=8,8 creation=txl_RoomCC_rm_one_0_Create\n"},
        {"layouts", layouts},
    };
}

// One expected row. The fields are compared as text, so `at` is "x,y" in pixels, and an object of
// "-" stands for a cell that only draws. `look` may be left out of a case whose key draws nothing:
// the row's field must then read as empty.
struct Placed {
    int index;
    const char* room;
    const char* object;
    const char* at;
    const char* look = "";
};

}  // namespace

TEST(RoomLayout, KeyedCellsArePlacedAtTheirCells) {
    struct Case {
        const char* what;
        const char* layouts;
        // Indexes run along each grid row, then down, and empty cells use none up. In the first
        // case, with 16 pixel cells and first=10, the '?' in column 2 of row 0 is 10 at "32,0",
        // and the two '#' of row 1 are 11 at "0,16" and 12 at "16,16".
        std::vector<Placed> placed;  // the layouts' rows, in index order
    } cases[] = {
        {"a floor under a block, empty cells as dots and blanks",
         "room rm_one first=10\nkey # obj_floor\nkey ? obj_block\ngrid\n. ?\n##\nend\n",
         {{10, "rm_one", "obj_block", "32,0"}, {11, "rm_one", "obj_floor", "0,16"}, {12, "rm_one", "obj_floor", "16,16"}}},
        {"a cell size of its own, a comment and a blank line",
         "# the start\n\nroom rm_two first=5 cell=32   # big cells\nkey S obj_start\ngrid\n..\n.S\nend\n",
         {{5, "rm_two", "obj_start", "32,32"}}},
        {"two rooms, each with its own keys",
         "room rm_one first=20\nkey x obj_floor\ngrid\nx\nend\nroom rm_two first=30\nkey x obj_block\ngrid\n.x\nend\n",
         {{20, "rm_one", "obj_floor", "0,0"}, {30, "rm_two", "obj_block", "16,0"}}},
        {"a key that also draws at its cells, and one that only draws",
         "room rm_one first=40\nkey # obj_floor look=spr_ground\nkey ~ - look=spr_ground\ngrid\n~#\nend\n",
         {{40, "rm_one", "-", "0,0", "spr_ground"}, {41, "rm_one", "obj_floor", "16,0", "spr_ground"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gamedata::Table table;
        std::string error;
        ASSERT_TRUE(gamedata::ParseTable(Table(c.layouts), &table, &error)) << error;
        std::vector<const gamedata::Row*> laid;
        // The instances hold both listed and laid-out rows; the file a row came from tells them
        // apart.
        for (const gamedata::Row& r : table.rows("instances"))
            if (r.file == "layouts.txt") laid.push_back(&r);
        // Fatal on purpose: the loop below reads c.placed by the index of a laid row, so unequal
        // sizes could run past its end.
        ASSERT_EQ(laid.size(), c.placed.size());
        for (size_t i = 0; i < laid.size(); ++i) {
            EXPECT_EQ(laid[i]->index, c.placed[i].index);
            EXPECT_EQ(laid[i]->get("room"), c.placed[i].room);
            EXPECT_EQ(laid[i]->get("object"), c.placed[i].object);
            EXPECT_EQ(laid[i]->get("at"), c.placed[i].at);
            EXPECT_EQ(laid[i]->get("look"), c.placed[i].look);
        }
        EXPECT_EQ(table.rows("instances").front().get("creation"), "txl_RoomCC_rm_one_0_Create");  // the listed row stays
    }
}

TEST(RoomLayout, FaultsAreRefusedWithTheirLine) {
    struct Case {
        const char* layouts;
        // A part of the expected error, so a shared beginning is enough; empty means the layout
        // must be read.
        const char* message;
    } cases[] = {
        {"room rm_one first=10\ngrid\n#\nend\n", "layouts.txt:3: no key gives the object of '#'"},
        {"room rm_one\n", "layouts.txt:1: a layout starts \"room NAME first=INDEX [cell=PIXELS]\""},
        {"room rm_one first=1 cell=0\n", "layouts.txt:1: a layout starts"},
        {"room rm_one first=x\n", "layouts.txt:1: a layout starts"},
        {"key # obj_floor\n", "layouts.txt:1: a key outside a layout"},
        {"room rm_one first=1\nkey ## obj_floor\n", "layouts.txt:2: a key is \"key CHARACTER OBJECT [look=SPRITE]\""},
        {"room rm_one first=1\nkey ~ -\n", "layouts.txt:2: a key is"},  // places nothing, draws nothing
        {"room rm_one first=1\nkey # obj_floor look=\n", "layouts.txt:2: a key is"},
        {"room rm_one first=1\nkey # obj_floor shape=spr_ground\n", "layouts.txt:2: a key is"},
        {"room rm_one first=10\nkey # obj_floor look=spr_none\ngrid\n#\nend\n", "layouts.txt:4: look spr_none is not in sprites.txt"},
        {"grid\n", "layouts.txt:1: a grid outside a layout"},
        {"room rm_one first=1\nkey # obj_floor\ngrid\n#\n", "layouts.txt:3: the grid of rm_one has no end"},
        {"room rm_one first=1\ngrid\nend\ngrid\nend\n", ""},  // an empty grid is no grid yet: read
        {"room rm_one first=1\nkey # obj_floor\ngrid\n#\nend\ngrid\n", "layouts.txt:6: a second grid for rm_one"},
        {"room rm_one first=1\nplace x\n", "layouts.txt:2: unknown line \"place\""},
        {"room rm_one first=10\nkey # obj_none\ngrid\n#\nend\n", "layouts.txt:4: object obj_none is not in objects.txt"},
        {"room rm_gone first=10\nkey # obj_floor\ngrid\n#\nend\n", "layouts.txt:4: room rm_gone is not in rooms.txt"},
        {"room rm_one first=0\nkey # obj_floor\ngrid\n#\nend\n", "layouts.txt:4: instances index 0 is also inst_code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layouts);
        gamedata::Table table;
        std::string error;
        const bool read = gamedata::ParseTable(Table(c.layouts), &table, &error);
        // Handled first, since an empty string is found in any error and the check below would
        // prove nothing.
        if (std::string(c.message).empty()) {
            EXPECT_TRUE(read) << error;
            continue;
        }
        EXPECT_FALSE(read);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Grids past the bounds are refused at the bound: the rows read stay within it.
TEST(RoomLayout, OversizedGridsStopAtTheirBound) {
    // One column over the limit.
    const std::string wide(gamedata::kLayoutMaxColumns + 1, '#');
    std::string tall, full;
    // The `<=` makes one row more than the limit, each of a single cell.
    for (int r = 0; r <= gamedata::kLayoutMaxRows; ++r) tall += "#\n";
    // Three rows of half the cell limit come to one and a half times it. Each must itself fit the
    // column limit, or the width message would come first.
    for (int r = 0; r < 3; ++r) full += std::string(gamedata::kLayoutMaxCells / 2, '#') + "\n";
    struct Case {
        std::string grid;
        const char* message;
    } cases[] = {
        {wide + "\n", "a grid line wider than"},
        {tall, "has more than"},
        {full, "cells placed in rm_one"},
    };
    for (const Case& c : cases) {
        std::vector<gamedata::Row> rows;
        std::string error;
        // Called directly so that the rows gathered before the refusal can be counted.
        EXPECT_FALSE(gamedata::ParseLayouts("layouts.txt", "room rm_one first=0\nkey # obj_floor\ngrid\n" + c.grid + "end\n",
                                            &rows, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error.substr(0, 200);
        // A refused layout may leave rows behind, so the bound is tested, not emptiness.
        EXPECT_LE(rows.size(), size_t(gamedata::kLayoutMaxCells));
    }
}
