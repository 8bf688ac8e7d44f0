// The general-information chunk ("GEN8") of a game data file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DataFileWriter.h"

namespace datafile {

struct GameHeader {
    std::string tag = "GEN8";  // the first pass also takes "GEN7" and "GENL"
    uint8_t no_debug_output = 1;
    uint8_t version = 15;
    std::string config_name = "Default";
    uint32_t last_instance_id = 100000;
    uint32_t last_tile_id = 10000000;
    uint32_t game_id = 0;
    std::string name = "Tolvane";
    uint32_t runtime_generation = 2;
    uint32_t window_width = 1024;
    uint32_t window_height = 576;
    uint32_t option_flags = 0x20 | 0x40;
    std::string display_name = "Tolvane";
    uint64_t feature_bits = ~uint64_t{0};
    std::vector<uint32_t> room_order;
    float game_speed = 60.0f;
};

// Writes the header chunk with every field at its offset; fields the runner does not read are zero.
// Before version 8 the header ends with the room order at 44; the game speed after the room
// order exists from version 14.
Chunk& write_header(DataFileWriter& w, const GameHeader& h);

}  // namespace datafile
