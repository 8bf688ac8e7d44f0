// FONT: fonts whose glyph images lie on one texture page entry.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DataFileWriter.h"

namespace datafile {

struct FontGlyphEntry {
    uint16_t ch = 0;
    int16_t x = 0, y = 0, w = 0, h = 0, shift = 0, offset = 0;
    std::vector<std::pair<int16_t, int16_t>> kerning;  // {other, amount}, sorted by other
};

struct FontEntry {
    std::string name, display_name;
    float size = 12;
    bool bold = false, italic = false;
    uint32_t first = 32;  // bits 16-23 charset, 24-31 anti-aliasing + 1
    int32_t last = 127;
    int32_t texture_page = -1;  // index into the TPAG chunk
    float scale_x = 1, scale_y = 1;
    int32_t ascender_offset = 0, ascender = 0, sdf_spread = 0, line_height = 0;
    std::vector<FontGlyphEntry> glyphs;  // sorted by ch
};

// Records in the layout of data format `version` (17 and above: ascender, spread and line
// height; below: an integer size). `skip` lists slot numbers written as offset 0 (holes); the
// fonts fill the other slots in order.
Chunk& write_fonts(DataFileWriter& w, const std::vector<FontEntry>& fonts, const Chunk* pages, uint32_t page_count,
                   int32_t version = 17, const std::vector<uint32_t>& skip = {});

}  // namespace datafile
