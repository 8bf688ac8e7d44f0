// Header chunks with their fields at the extremes a hostile file may hold, for the loader's
// fuzzing and mutation tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datafile::mutate {

struct HostileHeader {
    std::string name;            // the field and its value, e.g. "window width = 0x7fffffff"
    std::vector<uint8_t> bytes;  // the whole file
    bool refused = false;        // a window side no device makes: the loader must refuse the file
};

// The file with each integer field of its header chunk (ids, game id, runtime generation, window
// size, option and feature bits, the room order's count, the game speed's bits) set in turn to
// 0, INT32_MAX, INT32_MIN and UINT32_MAX (-1). Empty when the file has no "GEN8" chunk.
std::vector<HostileHeader> header_extremes(const std::vector<uint8_t>& file);

}  // namespace datafile::mutate
