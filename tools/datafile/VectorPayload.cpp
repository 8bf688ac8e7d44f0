/*
 * Serialises a vector sprite into one block of little-endian words and run-length codes its masks.
 * The payload is written in a single forward pass with no offsets to patch, so a reader finds each
 * part only by the counts and kinds before it. The version is handed down to the fill and
 * sub-shape writers, which add fields from certain versions on. A count, its array and the version
 * test around them must therefore change together.
 */
#include "VectorPayload.h"

#include <cstring>
#include <string>

namespace datafile {
namespace {

struct Words {
    std::vector<uint8_t> bytes;
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void i32(int32_t v) { u32(uint32_t(v)); }
    void f32(float f) {
        // Copies the bit pattern; a cast would convert the value instead.
        uint32_t v;
        std::memcpy(&v, &f, 4);
        u32(v);
    }
    // Pads the whole buffer to a multiple of 4. Everything else is added as full words, so this
    // equals padding b alone: 5 bytes get 3 zeros.
    void padded(const std::vector<uint8_t>& b) {
        bytes.insert(bytes.end(), b.begin(), b.end());
        while (bytes.size() % 4) bytes.push_back(0);
    }
    void matrix(const VectorMatrix& m) {
        for (float f : m) f32(f);
    }
    void points(const std::vector<float>& p) {
        for (float f : p) f32(f);
    }
    void indices(const std::vector<uint16_t>& p) {
        // Each 16-bit index is widened to a full word.
        for (uint16_t i : p) u32(i);
    }
};

// All counts come first, then the arrays in the same order. Counts are in elements, not values: 8
// floats are 4 points, 6 indices are 2 triangles.
void sub_shape(Words& w, uint32_t version, const VectorSubShapeData& s) {
    w.u32(0);
    w.i32(s.fill_style);
    w.i32(s.line_colour);
    w.u32(uint32_t(s.fill_points.size() / 2));
    w.u32(uint32_t(s.edges.size() / 2));
    w.u32(uint32_t(s.fill_triangles.size() / 3));
    w.u32(uint32_t(s.line_points.size() / 2));
    w.u32(uint32_t(s.line_triangles.size() / 3));
    // The fringe counts and their arrays further down depend on the same version tests, so the two
    // places must agree.
    if (version >= 5) w.u32(uint32_t(s.fill_fringe_edges.size() / 2)), w.u32(uint32_t(s.fill_fringe_normals.size() / 2));
    if (version >= 6) w.u32(uint32_t(s.line_fringe_edges.size() / 2)), w.u32(uint32_t(s.line_fringe_normals.size() / 2));
    w.points(s.fill_points);
    w.indices(s.edges);
    w.indices(s.fill_triangles);
    w.points(s.line_points);
    w.indices(s.line_triangles);
    if (version >= 5) w.indices(s.fill_fringe_edges), w.points(s.fill_fringe_normals);
    if (version >= 6) w.indices(s.line_fringe_edges), w.points(s.line_fringe_normals);
}

// The kind decides which fields follow; a kind other than 1, 2 or 3 writes its kind word alone.
void fill(Words& w, uint32_t version, const VectorFillData& f) {
    w.i32(f.kind);
    if (f.kind == 1) {
        w.u32(f.colour);
    } else if (f.kind == 2) {
        w.i32(f.gradient_type);
        if (version >= 8) w.i32(f.entry_index);
        w.matrix(f.matrix);
        w.u32(uint32_t(f.stops.size()));
        for (const auto& [ratio, colour] : f.stops) w.u32(ratio), w.u32(colour);
    } else if (f.kind == 3) {
        w.i32(f.bitmap_mode);
        w.i32(f.bitmap_id);
        w.matrix(f.matrix);
    }
}

}  // namespace

std::vector<uint8_t> write_vector_payload(const VectorPayload& p) {
    Words w;
    const uint32_t tables = uint32_t(p.jpeg_tables.size());
    if (p.version == 4) {
        w.u32(tables);
    } else {
        // The top bit of the table length says that a version word follows: no tables at version 8
        // gives 0x80000000, then 8. Version 4 has the bare length only.
        w.u32(tables | 0x80000000u);
        w.u32(p.version);
    }
    w.padded(p.jpeg_tables);
    w.u32(uint32_t(p.entries.size()));
    for (const VectorEntryData& e : p.entries) {
        w.i32(e.kind);
        w.i32(e.id);
        if (e.kind == 1) {
            for (float b : e.bounds) w.f32(b);
            w.u32(uint32_t(e.groups.size()));
            for (const VectorStyleGroupData& g : e.groups) {
                w.u32(uint32_t(g.fills.size()));
                w.u32(uint32_t(g.line_colours.size()));
                w.u32(uint32_t(g.sub_shapes.size()));
                for (const VectorFillData& f : g.fills) fill(w, p.version, f);
                for (uint32_t c : g.line_colours) w.u32(c);
                for (const VectorSubShapeData& s : g.sub_shapes) sub_shape(w, p.version, s);
            }
        } else if (e.kind == 2) {
            w.i32(e.format);
            w.i32(e.width);
            w.i32(e.height);
            if (p.version >= 8) {
                w.i32(e.entry_index);
            } else {
                w.u32(uint32_t(e.block1.size()));
                w.u32(uint32_t(e.block2.size()));
                w.u32(uint32_t(e.block3.size()));
                // The blocks are joined before padding, so zeros come only after the last one:
                // sizes 3, 2 and 4 make 9 bytes and 3 zeros.
                std::vector<uint8_t> all = e.block1;
                all.insert(all.end(), e.block2.begin(), e.block2.end());
                all.insert(all.end(), e.block3.begin(), e.block3.end());
                w.padded(all);
            }
        }
    }
    w.u32(0);
    w.u32(uint32_t(p.frames.size()));
    w.f32(p.left), w.f32(p.right), w.f32(p.top), w.f32(p.bottom);
    // The mask count and dimensions stand before the frames, the mask data after them.
    w.u32(uint32_t(p.masks.size()));
    w.i32(p.mask_width);
    w.i32(p.mask_height);
    for (const VectorFrameData& f : p.frames) {
        w.u32(uint32_t(f.items.size()));
        w.f32(f.left), w.f32(f.right), w.f32(f.top), w.f32(f.bottom);
        for (const VectorItemData& it : f.items) {
            w.i32(it.kind), w.i32(it.shape), w.i32(it.depth), w.i32(it.clip_depth);
            for (int32_t v : it.multiply_words) w.i32(v);
            for (int32_t v : it.add_words) w.i32(v);
            for (float v : it.extra) w.f32(v);
            w.matrix(it.matrix);
        }
    }
    for (const std::vector<uint8_t>& m : p.masks) {
        // The stored size is the length without padding.
        w.u32(uint32_t(m.size()));
        w.padded(m);
    }
    return w.bytes;
}

std::vector<uint8_t> vector_mask_runs(const std::vector<const char*>& rows) {
    std::vector<uint8_t> out;
    bool bit = false;
    int run = 0;
    auto flush = [&] {
        // Seven bits hold run - 1, so a code covers 1 to 128 pixels: 130 solid ones become 0xFF,
        // 0x81.
        if (run > 0) out.push_back(uint8_t((bit ? 0x80 : 0) | (run - 1)));
        run = 0;
    };
    for (const char* row : rows)
        for (const char* c = row; *c; ++c) {
            const bool b = *c == '#';
            // Runs carry on across row ends, since only a change of bit or a full run ends one.
            if (run > 0 && (b != bit || run == 128)) flush();
            bit = b;
            ++run;
        }
    // The last run has no change after it to end it; with no pixels at all this adds nothing.
    flush();
    return out;
}

}  // namespace datafile
