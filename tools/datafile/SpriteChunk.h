// The SPRT chunk: sprite records in the old and versioned layouts with their frame entries
// (written inside the chunk, after the records) and their collision masks.
#pragma once

#include "DataFileWriter.h"
#include "SequenceChunk.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

struct SpriteFrameEntry {
    uint16_t x = 0, y = 0, width = 1, height = 1;
    uint16_t x_offset = 0, y_offset = 0, crop_width = 1, crop_height = 1;
    uint16_t frame_width = 1, frame_height = 1;
    int16_t texture = 0;
};

struct SpriteNineSlice {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool enabled = true;
    int32_t tile_modes[5] = {};
};

struct SpriteEntry {
    std::string name;
    int32_t width = 1, height = 1;
    int32_t bbox_left = 0, bbox_top = 0, bbox_right = 0, bbox_bottom = 0;
    bool transparent = true, smooth = false, preload = true;
    int32_t bbox_mode = 0;
    int32_t collision_kind = 1;
    int32_t origin_x = 0, origin_y = 0;
    // Old-style records carry the frame count in place of the version mark.
    bool versioned = true;
    uint32_t version = 3;
    int32_t type = 0;  // 0 bitmap, 1 vector, 2 skeleton
    float playback_speed = 30.0f;
    int32_t speed_type = 0;
    std::optional<SpriteNineSlice> nine_slice;
    std::optional<SequenceEntry> frame_sequence;  // version 2 and above: frames and messages by time
    std::vector<SpriteFrameEntry> frames;  // bitmap frames, vector fills or skeleton pages
    // Masks as rows of (width + 7) / 8 bytes; mask_rows(width, height, pixels) makes one.
    std::vector<std::vector<uint8_t>> masks;
    // Vector: the format mark and the payload after the entry list.
    uint32_t vector_mark = 8;
    std::vector<uint8_t> vector_data;
    // Skeleton: format version, the two texts (as stored) and the page words after them.
    uint32_t skeleton_version = 2;
    std::string skeleton_json, skeleton_atlas;
    std::vector<uint32_t> skeleton_pages;  // S 0/1: three words; S 2/3: three per page record
};

// A mask from rows of text: any character but ' ' and '.' is a solid pixel.
std::vector<uint8_t> sprite_mask(const std::vector<std::string>& rows, int32_t width);

// Writes SPRT; layered: the data carries the versioned fields (runtime generation 2 and above).
// std::nullopt leaves an empty slot.
void write_sprites(DataFileWriter& writer, const std::vector<std::optional<SpriteEntry>>& sprites, bool layered);

}  // namespace datafile
