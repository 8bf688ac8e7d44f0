/*
 * Packs text rows into collision masks and writes the sprite chunk in two stages. The first stage
 * appends the sprite records one after another, reserving an offset slot wherever a record refers
 * to a frame entry, nine-slice or sequence. The second appends those parts behind the last record
 * and points the saved slots at them. The fields of a record are positional, so their order and
 * the conditions around them are the format itself.
 */
#include "SpriteChunk.h"

namespace datafile {

std::vector<uint8_t> sprite_mask(const std::vector<std::string>& rows, int32_t width) {
    // Rows round up to whole bytes: width 10 takes 2.
    const size_t row_bytes = size_t((width + 7) / 8);
    std::vector<uint8_t> mask(row_bytes * rows.size(), 0);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size() && x < size_t(width); ++x)
            if (rows[y][x] != ' ' && rows[y][x] != '.') mask[y * row_bytes + x / 8] |= uint8_t(0x80 >> (x & 7));
    return mask;
}

namespace {

// Entry offsets now, the entries themselves after every record.
struct PendingEntry {
    Slot slot;
    SpriteFrameEntry entry;
};

// Reserves one offset per frame at the current position, so the count, where there is one, must
// already be written.
void entry_list(Chunk& c, const std::vector<SpriteFrameEntry>& frames, std::vector<PendingEntry>* pending) {
    for (const SpriteFrameEntry& f : frames) pending->push_back({c.offset_slot(), f});
}

}  // namespace

void write_sprites(DataFileWriter& writer, const std::vector<std::optional<SpriteEntry>>& sprites, bool layered) {
    Chunk& c = writer.chunk("SPRT");
    std::vector<Slot> slots = c.list(uint32_t(sprites.size()));
    std::vector<PendingEntry> pending;
    std::vector<std::pair<Slot, SpriteNineSlice>> nine_slices;
    // Holds pointers into the caller's sprites, which stay unchanged until the last loop has used
    // them.
    std::vector<std::pair<Slot, const SequenceEntry*>> frame_sequences;
    for (size_t i = 0; i < sprites.size(); ++i) {
        if (!sprites[i]) {
            c.patch_u32(slots[i].pos, 0);
            continue;
        }
        const SpriteEntry& s = *sprites[i];
        writer.point(slots[i], c.here());
        c.str(s.name).i32(s.width).i32(s.height);
        c.i32(s.bbox_left).i32(s.bbox_right).i32(s.bbox_bottom).i32(s.bbox_top);
        c.u32(s.transparent).u32(s.smooth).u32(s.preload).i32(s.bbox_mode).i32(s.collision_kind);
        c.i32(s.origin_x).i32(s.origin_y);
        const auto frames = uint32_t(s.frames.size());
        if (!s.versioned) {
            c.u32(frames);
            if (layered && frames == 0) c.u32(0);
        } else {
            // The -1 stands where an old-style record has its frame count, which tells the two
            // layouts apart.
            c.i32(-1).u32(s.version).i32(s.type);
            if (layered) {
                c.f32(s.playback_speed).i32(s.speed_type);
                if (s.version >= 2) {
                    // The sequence word comes before the nine-slice word. An absent part still
                    // takes a zero word, as the fields after it would shift otherwise.
                    if (s.frame_sequence) frame_sequences.push_back({c.offset_slot(), &*s.frame_sequence});
                    else c.u32(0);
                }
                if (s.version >= 3) {
                    if (s.nine_slice) nine_slices.push_back({c.offset_slot(), *s.nine_slice});
                    else c.u32(0);
                }
            }
            if (s.type == 0 && layered) c.u32(frames);
        }
        // An old-style record takes this branch whatever its type says.
        if (s.type == 0 || !s.versioned) {
            entry_list(c, s.frames, &pending);
            c.i32(int32_t(s.masks.size()));
            // Masks are stored back to back without lengths, so each must already have its full
            // rows.
            for (const auto& mask : s.masks) c.bytes(mask.data(), mask.size());
        } else if (s.type == 1) {
            c.u32(s.vector_mark);
            if (s.vector_mark >= 8) {
                c.u32(frames);
                entry_list(c, s.frames, &pending);
            }
            c.bytes(s.vector_data.data(), s.vector_data.size());
        } else if (s.type == 2) {
            c.u32(frames);
            entry_list(c, s.frames, &pending);
            c.u32(s.skeleton_version).u32(0).u32(uint32_t(s.skeleton_json.size())).u32(uint32_t(s.skeleton_atlas.size()));
            // Versions 2 and 3 store a record count here and the words after the texts: 6 words
            // count as 2 records. Versions 0 and 1 store exactly three words here, with zeros for
            // missing ones.
            const bool records = s.skeleton_version == 2 || s.skeleton_version == 3;
            if (records) c.u32(uint32_t(s.skeleton_pages.size() / 3));
            else if (s.skeleton_version <= 1)
                for (size_t k = 0; k < 3; ++k) c.u32(k < s.skeleton_pages.size() ? s.skeleton_pages[k] : 0);
            c.bytes(s.skeleton_json.data(), s.skeleton_json.size());
            c.bytes(s.skeleton_atlas.data(), s.skeleton_atlas.size());
            if (records)
                for (uint32_t word : s.skeleton_pages) c.u32(word);
        }
    }
    for (const PendingEntry& p : pending) {
        writer.point(p.slot, c.here());
        const SpriteFrameEntry& e = p.entry;
        // Eleven 16-bit fields, so an entry takes 22 bytes.
        c.u16(e.x).u16(e.y).u16(e.width).u16(e.height).u16(e.x_offset).u16(e.y_offset);
        c.u16(e.crop_width).u16(e.crop_height).u16(e.frame_width).u16(e.frame_height).i16(e.texture);
    }
    for (const auto& [slot, n] : nine_slices) {
        writer.point(slot, c.here());
        c.i32(n.left).i32(n.top).i32(n.right).i32(n.bottom).u32(n.enabled);
        for (int32_t mode : n.tile_modes) c.i32(mode);
    }
    // A word the reader skips, then the sequence record.
    for (const auto& [slot, sequence] : frame_sequences) {
        writer.point(slot, c.here());
        c.u32(1);
        write_sequence_record(c, *sequence);
    }
}

}  // namespace datafile
