#include "FontChunk.h"

#include <algorithm>

#include "GameChunks.h"

namespace datafile {

Chunk& write_fonts(DataFileWriter& w, const std::vector<FontEntry>& fonts, const Chunk* pages, uint32_t page_count,
                   int32_t version, const std::vector<uint32_t>& skip) {
    Chunk& c = w.chunk("FONT");
    const uint32_t total = uint32_t(fonts.size() + skip.size());
    c.u32(total);
    std::vector<Slot> records;
    const std::vector<bool> skipped = skipped_slots(skip, total);
    for (uint32_t i = 0; i < total; ++i) {
        if (skipped[i]) c.u32(0);
        else records.push_back(c.offset_slot());
    }
    for (size_t i = 0; i < fonts.size() && i < records.size(); ++i) {
        const FontEntry& f = fonts[i];
        c.align(4);
        w.point(records[i], c.here());
        c.str(f.name).str(f.display_name);
        if (version >= 17) c.f32(f.size);
        else c.i32(int32_t(f.size));
        c.u32(f.bold).u32(f.italic).u32(f.first).i32(f.last);
        if (pages && f.texture_page >= 0 && uint32_t(f.texture_page) < page_count)
            w.point(c.offset_slot(), texture_page_mark(*pages, page_count, uint32_t(f.texture_page)));
        else
            c.u32(0);
        c.f32(f.scale_x).f32(f.scale_y);
        if (version >= 17) c.i32(f.ascender_offset).i32(f.ascender).i32(f.sdf_spread).i32(f.line_height);
        std::vector<Slot> glyphs = c.list(uint32_t(f.glyphs.size()));
        for (size_t g = 0; g < f.glyphs.size(); ++g) {
            const FontGlyphEntry& e = f.glyphs[g];
            w.point(glyphs[g], c.here());
            c.u16(e.ch).i16(e.x).i16(e.y).i16(e.w).i16(e.h).i16(e.shift).i16(e.offset).i16(int16_t(e.kerning.size()));
            for (const auto& [other, amount] : e.kerning) c.i16(other).i16(amount);
        }
    }
    return c;
}

}  // namespace datafile
