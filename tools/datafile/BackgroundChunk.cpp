/*
 * Lays out BGND as a list of slots followed by the records they point to, stopping a record early
 * when its version is below 2.
 */
#include "BackgroundChunk.h"

namespace datafile {

void write_backgrounds(DataFileWriter& w, const std::vector<std::optional<BackgroundEntry>>& backgrounds,
                       const Chunk* texture_pages, uint32_t page_count) {
    Chunk& c = w.chunk("BGND");
    std::vector<Slot> slots = c.list(static_cast<uint32_t>(backgrounds.size()));
    for (size_t i = 0; i < backgrounds.size(); ++i) {
        if (!backgrounds[i]) continue;  // the slot stays 0
        const BackgroundEntry& b = *backgrounds[i];
        w.point(slots[i], c.here());
        c.str(b.name).u32(b.transparent).u32(b.smooth).u32(b.preload);
        // The sign is tested before the cast, which would turn -1 into 4294967295. An index
        // outside the table writes 0 in place of a reference.
        if (texture_pages && b.texture_page >= 0 && uint32_t(b.texture_page) < page_count) {
            w.point(c.offset_slot(), texture_page_mark(*texture_pages, page_count, uint32_t(b.texture_page)));
        } else {
            c.u32(0);
        }
        c.i32(b.version);
        if (b.version < 2) continue;
        c.i32(b.tile_width).i32(b.tile_height).i32(b.separator_x).i32(b.separator_y);
        c.i32(b.columns).i32(b.frame_count).i32(b.tile_count).u32(b.kept_word).u64(b.frame_length);
        if (!b.frames.empty()) {
            for (uint32_t word : b.frames) c.u32(word);
        } else {
            // Without a frame table each tile repeats its own index: two tiles of three frames
            // give 0 0 0 1 1 1.
            for (int32_t t = 0; t < b.tile_count; ++t)
                for (int32_t f = 0; f < b.frame_count; ++f) c.u32(uint32_t(t));
        }
    }
}

}  // namespace datafile
