#include "Debug_FontCheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    bool Has(size_t at, size_t n) const { return at <= size && n <= size - at; }
    uint16_t U16(size_t at) const { return uint16_t(data[at] << 8 | data[at + 1]); }
    int16_t S16(size_t at) const { return int16_t(U16(at)); }
    uint32_t U32(size_t at) const { return uint32_t(U16(at)) << 16 | U16(at + 2); }
};

struct Table {
    size_t offset = 0, length = 0;
    bool found = false;
};

bool Fail(std::string* why, const char* text) {
    *why = text;
    return false;
}

// The loader takes the first record of a tag, as here.
Table FindTable(const Reader& r, uint16_t count, const char* tag) {
    Table t;
    for (uint16_t i = 0; i < count; ++i) {
        const size_t record = 12 + 16 * size_t(i);
        if (std::memcmp(r.data + record, tag, 4) != 0) continue;
        t = {r.U32(record + 8), r.U32(record + 12), true};
        break;
    }
    return t;
}

// A character map subtable the loader may pick: every read of its lookup stays inside it, and
// every glyph it gives for a code point up to kDebugFontLastCodePoint is one of the font's (the
// loader reads the glyph's metrics without checking).
bool CheckMapping(const Reader& r, size_t at, size_t room, uint32_t glyphCount, std::string* why) {
    const char* const outside = "character map names a glyph the font does not have";
    if (room < 4) return Fail(why, "character map entry cut short");
    const uint16_t format = r.U16(at);
    switch (format) {
    case 0: {
        const uint16_t length = r.U16(at + 2);
        if (length < 6 || length > room) return Fail(why, "character map entry cut short");
        for (size_t i = 6; i < length; ++i)
            if (r.data[at + i] >= glyphCount) return Fail(why, outside);
        return true;
    }
    case 6: {
        if (room < 10) return Fail(why, "character map entry cut short");
        const size_t count = r.U16(at + 8);
        if (10 + 2 * count > room) return Fail(why, "character map entry cut short");
        for (size_t i = 0; i < count; ++i)
            if (r.U16(at + 10 + 2 * i) >= glyphCount) return Fail(why, outside);
        return true;
    }
    case 4: {
        if (room < 14) return Fail(why, "character map entry cut short");
        const uint16_t segX2 = r.U16(at + 6), searchRange = r.U16(at + 8), selector = r.U16(at + 10),
                       rangeShift = r.U16(at + 12);
        const size_t segments = segX2 / 2;
        if (segX2 == 0 || segX2 % 2 || 16 + 8 * segments > room) return Fail(why, "character map segments out of range");
        // The lookup is a binary search driven by these three numbers: they must be the
        // ones the segment count gives, or it walks off the table.
        size_t power = 1, log = 0;
        while (power * 2 <= segments) power *= 2, ++log;
        if (searchRange != 2 * power || selector != log || rangeShift != segX2 - searchRange)
            return Fail(why, "character map search numbers do not match its segments");
        for (size_t i = 0; i < segments; ++i) {
            const uint16_t end = r.U16(at + 14 + 2 * i), start = r.U16(at + 16 + segX2 + 2 * i);
            const size_t rangeAt = 16 + 3 * size_t(segX2) + 2 * i;
            const uint16_t rangeOffset = r.U16(at + rangeAt);
            if (start > end) return Fail(why, "character map segment ends before it starts");
            if (rangeOffset && rangeAt + rangeOffset + 2 * size_t(end - start) + 2 > room)
                return Fail(why, "character map glyph list out of range");
            if (start > kDebugFontLastCodePoint) continue;
            const uint32_t last = std::min<uint32_t>(end, kDebugFontLastCodePoint);
            if (!rangeOffset) {
                // The loader adds the delta without wrapping it to 16 bits.
                const int32_t delta = r.S16(at + 16 + 2 * size_t(segX2) + 2 * i);
                if (int32_t(start) + delta < 0 || int64_t(last) + delta >= int64_t(glyphCount)) return Fail(why, outside);
                continue;
            }
            for (uint32_t c = start; c <= last; ++c)
                if (r.U16(at + rangeAt + rangeOffset + 2 * size_t(c - start)) >= glyphCount) return Fail(why, outside);
        }
        return true;
    }
    case 12: case 13: {
        if (room < 16) return Fail(why, "character map entry cut short");
        const uint32_t groups = r.U32(at + 12);
        if (16 + 12 * uint64_t(groups) > room) return Fail(why, "character map groups out of range");
        for (uint32_t g = 0; g < groups; ++g) {
            const size_t group = at + 16 + 12 * size_t(g);
            const uint32_t first = r.U32(group), last = r.U32(group + 4), glyph = r.U32(group + 8);
            if (first > last) return Fail(why, "character map segment ends before it starts");
            if (first > kDebugFontLastCodePoint) continue;
            const uint64_t highest = format == 12 ? uint64_t(glyph) + (std::min<uint32_t>(last, kDebugFontLastCodePoint) - first)
                                                  : uint64_t(glyph);
            if (highest >= glyphCount) return Fail(why, outside);
        }
        return true;
    }
    default: return Fail(why, "character map format not supported");
    }
}

bool CheckCharacterMap(const Reader& r, const Table& cmap, uint32_t glyphCount, std::string* why) {
    if (cmap.length < 4) return Fail(why, "character map cut short");
    const uint16_t count = r.U16(cmap.offset + 2);
    if (4 + 8 * size_t(count) > cmap.length) return Fail(why, "character map cut short");
    bool unicode = false;
    for (uint16_t i = 0; i < count; ++i) {
        const size_t record = cmap.offset + 4 + 8 * size_t(i);
        const uint16_t platform = r.U16(record), encoding = r.U16(record + 2);
        // The subtables the loader takes: Unicode, and Microsoft's Unicode encodings.
        if (!(platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))) continue;
        const size_t offset = r.U32(record + 4);
        if (offset >= cmap.length) return Fail(why, "character map entry out of range");
        if (!CheckMapping(r, cmap.offset + offset, cmap.length - offset, glyphCount, why)) return false;
        unicode = true;
    }
    return unicode || Fail(why, "no Unicode character map");
}

// Walks a simple glyph's contour ends, flags and coordinates as the loader does.
bool CheckSimpleGlyph(const Reader& r, size_t at, size_t length, int16_t contours, std::string* why) {
    size_t p = 10 + 2 * size_t(contours);
    if (p + 2 > length) return Fail(why, "glyph cut short");
    int32_t previous = -1;
    for (int16_t c = 0; c < contours; ++c) {
        const int32_t end = r.U16(at + 10 + 2 * size_t(c));
        // Every contour has two points at least: the loader looks one point past a contour's start.
        if (end < previous + 2) return Fail(why, "glyph contours out of order");
        previous = end;
    }
    const size_t points = size_t(previous) + 1;
    p += 2 + r.U16(at + p);
    size_t xBytes = 0, yBytes = 0, repeat = 0;
    uint8_t flags = 0;
    for (size_t i = 0; i < points; ++i) {
        if (repeat == 0) {
            if (p >= length) return Fail(why, "glyph cut short");
            flags = r.data[at + p++];
            if (flags & 8) {
                if (p >= length) return Fail(why, "glyph cut short");
                repeat = r.data[at + p++];
            }
        } else {
            --repeat;
        }
        xBytes += (flags & 2) ? 1 : (flags & 16) ? 0 : 2;
        yBytes += (flags & 4) ? 1 : (flags & 32) ? 0 : 2;
    }
    if (p + xBytes + yBytes > length) return Fail(why, "glyph cut short");
    return true;
}

// A composite glyph's parts; their glyphs go to parts (the nesting is checked after).
bool CheckCompositeGlyph(const Reader& r, size_t at, size_t length, uint16_t glyphCount, std::vector<uint16_t>* parts,
                         std::string* why) {
    size_t p = 10;
    for (bool more = true; more;) {
        if (p + 4 > length) return Fail(why, "glyph cut short");
        const uint16_t flags = r.U16(at + p), part = r.U16(at + p + 2);
        p += 4;
        if (!(flags & 2)) return Fail(why, "glyph part placed by points");
        if (part >= glyphCount) return Fail(why, "glyph part out of range");
        p += (flags & 1) ? 4 : 2;
        p += (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
        if (p > length) return Fail(why, "glyph cut short");
        parts->push_back(part);
        more = flags & 32;
    }
    return true;
}

constexpr int kMaxNesting = 8;

// The loader follows parts by recursion: no glyph may contain itself, and nesting stays shallow.
bool CheckNesting(const std::vector<std::vector<uint16_t>>& parts, std::string* why) {
    std::vector<int8_t> depth(parts.size(), -1);  // -2 while being walked
    struct Step {
        uint16_t glyph;
        size_t next;
    };
    for (size_t root = 0; root < parts.size(); ++root) {
        if (depth[root] >= 0) continue;
        std::vector<Step> path{{uint16_t(root), 0}};
        depth[root] = -2;
        while (!path.empty()) {
            Step& top = path.back();
            const std::vector<uint16_t>& list = parts[top.glyph];
            if (top.next < list.size()) {
                const uint16_t part = list[top.next++];
                if (depth[part] == -2) return Fail(why, "glyph contains itself");
                if (depth[part] >= 0) continue;
                if (path.size() >= size_t(kMaxNesting)) return Fail(why, "glyph parts nested too deep");
                depth[part] = -2;
                path.push_back({part, 0});
                continue;
            }
            int8_t d = 0;
            for (uint16_t part : list) d = std::max<int8_t>(d, int8_t(depth[part] + 1));
            if (d > kMaxNesting) return Fail(why, "glyph parts nested too deep");
            depth[top.glyph] = d;
            path.pop_back();
        }
    }
    return true;
}

}  // namespace

bool Debug_CheckTrueType(const uint8_t* data, size_t size, std::string* why) {
    const Reader r{data, size};
    if (!data || size < 12) return Fail(why, "file too short for a font");
    if (size > kDebugFontMaxBytes) return Fail(why, "font file too large");
    const uint32_t version = r.U32(0);
    if (version != 0x00010000u && version != 0x74727565u /* "true" */)
        return Fail(why, "not a TrueType font (collections and CFF outlines are not taken)");
    const uint16_t tableCount = r.U16(4);
    if (tableCount == 0 || !r.Has(12, 16 * size_t(tableCount))) return Fail(why, "table directory out of range");
    Table tables[7];
    const char* names[7] = {"cmap", "head", "hhea", "hmtx", "maxp", "loca", "glyf"};
    for (int i = 0; i < 7; ++i) {
        tables[i] = FindTable(r, tableCount, names[i]);
        if (!tables[i].found) return *why = std::string("no ") + names[i] + " table", false;
        if (!r.Has(tables[i].offset, tables[i].length)) return *why = std::string(names[i]) + " table out of range", false;
    }
    const Table &cmap = tables[0], &head = tables[1], &hhea = tables[2], &hmtx = tables[3], &maxp = tables[4],
                &loca = tables[5], &glyf = tables[6];
    if (head.length < 54 || r.U32(head.offset + 12) != 0x5F0F3CF5u) return Fail(why, "damaged head table");
    const uint16_t unitsPerEm = r.U16(head.offset + 18);
    const int16_t locaFormat = r.S16(head.offset + 50);
    if (unitsPerEm < 16 || unitsPerEm > 16384 || (locaFormat != 0 && locaFormat != 1)) return Fail(why, "damaged head table");
    if (maxp.length < 6) return Fail(why, "damaged maxp table");
    const uint16_t glyphCount = r.U16(maxp.offset + 4);
    if (glyphCount == 0) return Fail(why, "the font has no glyphs");
    if (hhea.length < 36) return Fail(why, "damaged hhea table");
    const int32_t ascent = r.S16(hhea.offset + 4), descent = r.S16(hhea.offset + 6);
    const uint16_t metrics = r.U16(hhea.offset + 34);
    if (ascent - descent <= 0) return Fail(why, "the font has no height");
    if (metrics == 0 || metrics > glyphCount || 4 * size_t(metrics) + 2 * size_t(glyphCount - metrics) > hmtx.length)
        return Fail(why, "damaged hmtx table");
    const size_t entry = locaFormat ? 4 : 2;
    if ((size_t(glyphCount) + 1) * entry > loca.length) return Fail(why, "loca table cut short");
    auto glyphAt = [&](size_t g) {
        return locaFormat ? size_t(r.U32(loca.offset + 4 * g)) : 2 * size_t(r.U16(loca.offset + 2 * g));
    };
    std::vector<std::vector<uint16_t>> parts(glyphCount);
    for (size_t g = 0; g < glyphCount; ++g) {
        const size_t start = glyphAt(g), end = glyphAt(g + 1);
        if (start > end || end > glyf.length) return Fail(why, "glyph out of range");
        if (start == end) continue;  // an empty glyph
        const size_t length = end - start, at = glyf.offset + start;
        if (length < 10) return Fail(why, "glyph cut short");
        const int16_t contours = r.S16(at);
        // The atlas packs each glyph's box scaled by the font's height: a box much larger than
        // that height, or turned inside out, cannot be packed.
        const int32_t xMin = r.S16(at + 2), yMin = r.S16(at + 4), xMax = r.S16(at + 6), yMax = r.S16(at + 8);
        if (xMin > xMax || yMin > yMax || xMax - xMin > 2 * (ascent - descent) || yMax - yMin > 2 * (ascent - descent))
            return Fail(why, "glyph box out of proportion");
        if (contours > 0) {
            if (!CheckSimpleGlyph(r, at, length, contours, why)) return false;
        } else if (contours == -1) {
            if (!CheckCompositeGlyph(r, at, length, glyphCount, &parts[g], why)) return false;
        } else if (contours < 0) {
            return Fail(why, "glyph kind not supported");
        }
    }
    if (!CheckNesting(parts, why)) return false;
    return CheckCharacterMap(r, cmap, glyphCount, why);
}
