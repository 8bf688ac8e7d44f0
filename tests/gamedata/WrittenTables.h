// A data file the game's writer makes of a test's own few tables, nothing compiled.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "DataFileWriter.h"
#include "GameTable.h"

namespace gamedata_test {

// Empty, the reason a failure of the test, when the tables are refused.
inline std::vector<uint8_t> WrittenFile(const std::map<std::string, std::string>& texts) {
    gamedata::Table table;
    std::string error;
    datafile::DataFileWriter writer;
    std::vector<std::string> pending;
    if (!gamedata::ParseTable(texts, &table, &error) || !gamedata::WriteGame(table, {}, writer, &pending, &error)) {
        ADD_FAILURE() << error;
        return {};
    }
    return writer.finish();
}

}  // namespace gamedata_test
