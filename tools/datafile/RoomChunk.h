// The ROOM chunk with whole room records: settings, creation code and placed instances. Rooms
// of room format version 1 carry no layer or sequence records; backgrounds, views and tiles
// are written as empty lists.
#pragma once

#include "DataFileWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

struct PlacedInstance {
    int32_t x = 0, y = 0;
    int32_t object = 0;  // object index; negative: the loader skips it
    uint32_t id = 100001;
    int32_t creation_code = -1;  // code entry index, -1: none
    float xscale = 1.0f, yscale = 1.0f, image_speed = 1.0f;
    int32_t image_index = 0;
    uint32_t colour = 0xFFFFFFFF;
    float rotation = 0.0f;
    int32_t pre_creation_code = -1;
};

struct RoomEntry {
    std::string name;
    std::string caption;
    int32_t width = 1024, height = 576;
    int32_t speed = 60;
    bool persistent = false;
    uint32_t background_colour = 0;
    bool show_background_colour = true;
    int32_t creation_code = -1;  // code entry index, -1: none
    uint16_t flags = 0;
    int16_t format_version = 1;
    std::vector<PlacedInstance> instances;
};

// Writes ROOM; std::nullopt entries leave empty room indices.
void write_rooms(DataFileWriter& writer, const std::vector<std::optional<RoomEntry>>& rooms);

}  // namespace datafile
