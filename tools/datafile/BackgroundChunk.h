// The BGND chunk: backgrounds and tilesets, each naming a texture page entry and, from record
// version 2, carrying its tile grid and the frame table of its animated tiles.
#pragma once

#include "DataFileWriter.h"
#include "GameChunks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

struct BackgroundEntry {
    std::string name;
    bool transparent = false, smooth = false, preload = false;
    int32_t texture_page = -1;  // index of a TPAG entry; -1: none
    int32_t version = 2;        // tile set fields follow from version 2
    int32_t tile_width = 0, tile_height = 0;
    int32_t separator_x = 0, separator_y = 0;
    int32_t columns = 0;
    int32_t frame_count = 1;
    int32_t tile_count = 0;
    uint32_t kept_word = 0;
    uint64_t frame_length = 0;       // microseconds
    std::vector<uint32_t> frames;    // tile_count x frame_count words; empty: each tile shows itself
};

// Writes BGND; std::nullopt entries leave empty indices. `texture_pages` is the TPAG chunk made
// by write_texture_pages with `page_count` entries.
void write_backgrounds(DataFileWriter& w, const std::vector<std::optional<BackgroundEntry>>& backgrounds,
                       const Chunk* texture_pages = nullptr, uint32_t page_count = 0);

}  // namespace datafile
