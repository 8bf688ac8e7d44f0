// Hostile forms of a game's id fields, for the loader's fuzzing and mutation tests: the writer's
// minimal game with one id field set to an extreme value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameHeader.h"

namespace datafile {

struct IdFieldGame {
    std::string name;  // the field and its value, as "layer id -1"
    std::vector<uint8_t> bytes;
};

// The extremes an id field is set to: the highest and lowest 32-bit values, -1 and 0.
const std::vector<int32_t>& id_field_extremes();

// For each extreme, the minimal game (with or without its byte-code events) with one of these
// fields at it: the header's last instance id, the first room's first layer id, the ids its
// instance layer lists, its placed instances' ids, and a sequence list of the room (made of the
// instance layer's list, the room raised to the format that reads one).
std::vector<IdFieldGame> id_field_games(const GameHeader& header, bool with_events);

}  // namespace datafile
