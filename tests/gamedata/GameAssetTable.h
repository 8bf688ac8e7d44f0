// The game's own asset table, read once per test program.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "GameTable.h"

namespace gamedata_test {

inline const gamedata::Table& GameTable() {
    static const gamedata::Table table = [] {
        gamedata::Table t;
        std::string error;
        EXPECT_TRUE(gamedata::ReadTable(TOLVANE_ASSET_DIR, &t, &error)) << error;
        return t;
    }();
    return table;
}

}  // namespace gamedata_test
