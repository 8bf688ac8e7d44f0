// A small TrueType font made in memory for the overlay's font tests: glyph 1 is a square,
// glyph 2 the square moved by a composite part; code points 0x100 and 0x101 map to them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ttsample {

inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v >> 16);
    Put16(out, v & 0xFFFF);
}

struct Tables {
    std::vector<uint8_t> cmap, glyf, head, hhea, hmtx, loca, maxp;
};

inline Tables SampleTables() {
    Tables t;
    // head: version, revision, checksum adjustment, magic, flags, units per em, dates, box,
    // style, smallest size, direction, loca format (short), glyph data format.
    Put32(t.head, 0x00010000), Put32(t.head, 0), Put32(t.head, 0), Put32(t.head, 0x5F0F3CF5), Put16(t.head, 0);
    Put16(t.head, 1000);
    for (int i = 0; i < 4; ++i) Put32(t.head, 0);
    Put16(t.head, 0), Put16(t.head, 0), Put16(t.head, 600), Put16(t.head, 700);
    Put16(t.head, 0), Put16(t.head, 8), Put16(t.head, 2), Put16(t.head, 0), Put16(t.head, 0);
    // hhea: ascender 800, descender -200, three long metrics.
    Put32(t.hhea, 0x00010000), Put16(t.hhea, 800), Put16(t.hhea, uint16_t(-200)), Put16(t.hhea, 0), Put16(t.hhea, 600);
    for (int i = 0; i < 11; ++i) Put16(t.hhea, 0);
    Put16(t.hhea, 3);
    for (int g = 0; g < 3; ++g) Put16(t.hmtx, 600), Put16(t.hmtx, 0);
    Put32(t.maxp, 0x00005000), Put16(t.maxp, 3);
    // Glyph 1: one contour of four points on the curve, coordinates as 16-bit deltas.
    Put16(t.glyf, 1), Put16(t.glyf, 0), Put16(t.glyf, 0), Put16(t.glyf, 500), Put16(t.glyf, 700);
    Put16(t.glyf, 3), Put16(t.glyf, 0);
    for (int i = 0; i < 4; ++i) t.glyf.push_back(1);
    for (int dx : {0, 500, 0, -500}) Put16(t.glyf, uint16_t(dx));
    for (int dy : {0, 0, 700, 0}) Put16(t.glyf, uint16_t(dy));
    t.glyf.resize(36);
    // Glyph 2: glyph 1 moved right by 50 (16-bit x and y values).
    Put16(t.glyf, uint16_t(-1)), Put16(t.glyf, 50), Put16(t.glyf, 0), Put16(t.glyf, 550), Put16(t.glyf, 700);
    Put16(t.glyf, 3), Put16(t.glyf, 1), Put16(t.glyf, 50), Put16(t.glyf, 0);
    for (uint32_t at : {0u, 0u, 36u, 54u}) Put16(t.loca, at / 2);
    // cmap: one Microsoft Unicode table of format 4, segments 0x100-0x101 and the closing 0xFFFF.
    Put16(t.cmap, 0), Put16(t.cmap, 1), Put16(t.cmap, 3), Put16(t.cmap, 1), Put32(t.cmap, 12);
    Put16(t.cmap, 4), Put16(t.cmap, 32), Put16(t.cmap, 0), Put16(t.cmap, 4), Put16(t.cmap, 4), Put16(t.cmap, 1);
    Put16(t.cmap, 0);
    Put16(t.cmap, 0x101), Put16(t.cmap, 0xFFFF), Put16(t.cmap, 0), Put16(t.cmap, 0x100), Put16(t.cmap, 0xFFFF);
    Put16(t.cmap, uint16_t(1 - 0x100)), Put16(t.cmap, 1), Put16(t.cmap, 0), Put16(t.cmap, 0);
    return t;
}

// The font file of the tables, in tag order, each on a 4-byte boundary.
inline std::vector<uint8_t> Assemble(const Tables& t, uint32_t version = 0x00010000) {
    const std::pair<const char*, const std::vector<uint8_t>*> tables[] = {
        {"cmap", &t.cmap}, {"glyf", &t.glyf}, {"head", &t.head}, {"hhea", &t.hhea},
        {"hmtx", &t.hmtx}, {"loca", &t.loca}, {"maxp", &t.maxp}};
    std::vector<uint8_t> out;
    Put32(out, version), Put16(out, 7), Put16(out, 64), Put16(out, 2), Put16(out, 48);
    uint32_t at = 12 + 16 * 7;
    for (const auto& [tag, bytes] : tables) {
        out.insert(out.end(), tag, tag + 4);
        Put32(out, 0), Put32(out, at), Put32(out, uint32_t(bytes->size()));
        at += uint32_t(bytes->size() + 3) / 4 * 4;
    }
    for (const auto& [tag, bytes] : tables) {
        out.insert(out.end(), bytes->begin(), bytes->end());
        out.resize((out.size() + 3) / 4 * 4);
    }
    return out;
}

inline std::vector<uint8_t> Sample() { return Assemble(SampleTables()); }

// The sample as the one font of a collection: its tables' offsets then count from the
// collection's start.
inline std::vector<uint8_t> Collection(const std::vector<uint8_t>& font) {
    std::vector<uint8_t> out = {'t', 't', 'c', 'f'};
    Put32(out, 0x00010000), Put32(out, 1), Put32(out, 16);
    std::vector<uint8_t> moved = font;
    const size_t tables = size_t(moved[4]) << 8 | moved[5];
    for (size_t i = 0; i < tables; ++i) {
        uint8_t* at = moved.data() + 12 + 16 * i + 8;
        const uint32_t offset = (uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3]) + 16;
        for (int b = 0; b < 4; ++b) at[b] = uint8_t(offset >> (24 - 8 * b));
    }
    out.insert(out.end(), moved.begin(), moved.end());
    return out;
}

// A font of count squares of side units (the font's height is 1000), glyphs 1 to count, mapped
// from code point first on.
inline std::vector<uint8_t> Squares(uint16_t count, int16_t side, uint16_t first = 0x100) {
    Tables t = SampleTables();
    const uint16_t glyphs = uint16_t(count + 1);
    t.hhea.resize(34), Put16(t.hhea, glyphs);
    t.hmtx.clear();
    for (int g = 0; g < glyphs; ++g) Put16(t.hmtx, uint16_t(side)), Put16(t.hmtx, 0);
    t.maxp.resize(4), Put16(t.maxp, glyphs);
    t.glyf.clear(), t.loca.clear();
    for (int g = 0; g < count; ++g) {
        Put16(t.glyf, 1), Put16(t.glyf, 0), Put16(t.glyf, 0), Put16(t.glyf, uint16_t(side)), Put16(t.glyf, uint16_t(side));
        Put16(t.glyf, 3), Put16(t.glyf, 0);
        for (int i = 0; i < 4; ++i) t.glyf.push_back(1);
        for (int dx : {0, int(side), 0, -int(side)}) Put16(t.glyf, uint16_t(dx));
        for (int dy : {0, 0, int(side), 0}) Put16(t.glyf, uint16_t(dy));
        t.glyf.resize(t.glyf.size() + 2);  // 36 bytes a glyph
    }
    Put16(t.loca, 0);  // glyph 0 is empty
    for (uint32_t g = 0; g <= count; ++g) Put16(t.loca, 36 * g / 2);
    // The one segment's end, start and delta.
    const auto put = [&](size_t at, uint16_t v) { t.cmap[12 + at] = uint8_t(v >> 8), t.cmap[12 + at + 1] = uint8_t(v); };
    put(14, uint16_t(first + count - 1)), put(20, first), put(24, uint16_t(1 - first));
    return Assemble(t);
}

}  // namespace ttsample
