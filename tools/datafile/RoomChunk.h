// The ROOM chunk with whole room records: settings, creation code, legacy backgrounds, views,
// placed instances, legacy tiles, the physics world, the layer records and the sequence list.
// Layers and sequences are written whenever the room has some, whatever its format version, so
// that tests can show the reader ignoring them below versions 2 and 3.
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

struct RoomBackgroundEntry {
    bool visible = false, foreground = false;
    int32_t background = -1;
    int32_t x = 0, y = 0;
    bool htiled = true, vtiled = true;
    int32_t hspeed = 0, vspeed = 0;
    bool stretch = false;
};

struct RoomViewEntry {
    bool enabled = false;
    int32_t view_x = 0, view_y = 0, view_w = 640, view_h = 480;
    int32_t port_x = 0, port_y = 0, port_w = 640, port_h = 480;
    int32_t border_h = 32, border_v = 32, speed_h = -1, speed_v = -1;
    int32_t object = -1;
};

struct RoomTileEntry {
    int32_t x = 0, y = 0, background = -1, left = 0, top = 0, width = 16, height = 16, depth = 0;
    int32_t id = 10000001;
    float xscale = 1.0f, yscale = 1.0f;
    uint32_t colour = 0xFFFFFFFF;
};

struct LayerEffectParamEntry {
    int32_t kind = 0;  // 0 number, 1 colour ("#AABBGGRR"), 2 texture
    std::string name, value;
};

// One element record of an asset layer; which fields count depends on the list it is in.
struct LayerAssetEntry {
    std::string name;  // not written for tiles
    int32_t asset = -1;  // sprite, sequence or particle system; for tiles the image
    int32_t x = 0, y = 0;
    int32_t left = 0, top = 0, width = 16, height = 16;  // tiles only
    float xscale = 1.0f, yscale = 1.0f;
    uint32_t colour = 0xFFFFFFFF;
    float speed = 1.0f;      // sprites and sequences
    int32_t speed_type = 0;  // sprites and sequences
    float frame = 0.0f;      // sprite image index, sequence head position
    float rotation = 0.0f;
};

struct LayerBackgroundEntry {
    bool visible = true, foreground = false;
    int32_t sprite = -1;
    bool htiled = false, vtiled = false, stretch = false;
    uint32_t colour = 0xFFFFFFFF;
    float image_index = 0.0f, image_speed = 1.0f;
    int32_t speed_type = 0;
};

enum LayerType : int32_t { LAYER_BACKGROUND = 1, LAYER_INSTANCES = 2, LAYER_ASSETS = 3, LAYER_TILEMAP = 4, LAYER_EFFECT = 6 };

struct LayerEntry {
    std::string name;
    int32_t id = 0;
    int32_t type = LAYER_INSTANCES;
    int32_t depth = 0;
    float x = 0, y = 0, hspeed = 0, vspeed = 0;
    bool visible = true, effect_enabled = true;
    std::string effect_type;  // empty: no effect description
    std::vector<LayerEffectParamEntry> params;
    LayerBackgroundEntry background;                        // type 1
    std::vector<int32_t> instance_ids;                      // type 2
    std::vector<LayerAssetEntry> tiles, sprites, sequences, particles;  // type 3
    int32_t tileset = -1, tiles_wide = 0, tiles_high = 0;   // type 4
    std::vector<uint32_t> cells;                            // tiles_wide x tiles_high words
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
    std::vector<RoomBackgroundEntry> backgrounds;
    std::vector<RoomViewEntry> views;
    std::vector<RoomTileEntry> tiles;
    bool physics_world = false;
    float gravity_x = 0.0f, gravity_y = 10.0f, pixels_to_metres = 0.1f;
    std::vector<LayerEntry> layers;
    std::vector<int32_t> sequences;
};

// Writes ROOM; std::nullopt entries leave empty room indices.
Chunk& write_rooms(DataFileWriter& writer, const std::vector<std::optional<RoomEntry>>& rooms);

}  // namespace datafile
