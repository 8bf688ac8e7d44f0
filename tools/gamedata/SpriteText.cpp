/*
 * Splits a sprite row's text into one string a frame and rasterises those strings into the frames'
 * pixels. FrameTexts cuts the row's field; DrawFrameTexts decodes each string to code points, then
 * calls Measure at falling sizes until the widest and tallest ink fits. The face keeps the size
 * last set, and the later measuring and drawing rely on it. Each text is first gathered as 8-bit
 * coverage, then coloured into its frame.
 */
#include "SpriteText.h"

#include <algorithm>
#include <climits>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "GameTable.h"

namespace gamedata {

namespace {

// The code points of a UTF-8 text; a malformed byte stands for itself.
std::vector<uint32_t> CodePoints(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const uint8_t b = uint8_t(text[i]);
        const int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        // The lead byte keeps 5, 4 or 3 payload bits for 1, 2 or 3 followers: C3 A9 gives 3, then
        // 3 << 6 | 0x29 = 0xE9.
        uint32_t cp = more == 0 ? b : b & (0x3F >> more);
        size_t j = i + 1;
        for (; j < text.size() && j <= i + size_t(more) && (uint8_t(text[j]) & 0xC0) == 0x80; ++j)
            cp = cp << 6 | (uint8_t(text[j]) & 0x3F);
        // A sequence cut short yields its lead byte alone and resumes at the very next byte, so
        // nothing after it is swallowed.
        if (j != i + 1 + size_t(more)) cp = b, j = i + 1;
        out.push_back(cp);
        i = j;
    }
    return out;
}

// Turns 0xRRGGBB into the page's order by swapping red and blue: 0x112233 with alpha 0xFF becomes
// 0xFF332211.
uint32_t Pack(uint32_t rgb, uint32_t alpha) { return alpha << 24 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF); }
uint32_t Mix(uint32_t a, uint32_t b, uint32_t t) {  // a to b by t/255, per channel
    uint32_t out = 0;
    // Only the low 24 bits are mixed and the top byte comes out 0, so callers supply alpha
    // themselves. A channel going from 0 to 200 at t = 51 gives 40.
    for (int s = 0; s < 24; s += 8) out |= (((a >> s & 0xFF) * (255 - t) + (b >> s & 0xFF) * t) / 255) << s;
    return out;
}

// The extent of the texts' inked pixels at the face's current size, pen at 0 on the baseline.
struct Extent {
    int32_t width = 0, top = INT_MIN, bottom = INT_MAX;  // top and bottom above the baseline
};
// Width is that of the widest text, while top and bottom span all texts together, which gives them
// a common baseline. `left` receives each text's first inked column relative to the pen.
Extent Measure(FT_Face face, const std::vector<std::vector<uint32_t>>& texts, std::vector<int32_t>* left) {
    Extent e;
    left->clear();
    for (const auto& text : texts) {
        int32_t pen = 0, lo = INT_MAX, hi = INT_MIN;
        for (uint32_t cp : text) {
            if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = face->glyph;
            if (g->bitmap.width > 0 && g->bitmap.rows > 0) {
                lo = std::min(lo, pen + g->bitmap_left);
                hi = std::max(hi, pen + g->bitmap_left + int32_t(g->bitmap.width));
                e.top = std::max(e.top, g->bitmap_top);
                e.bottom = std::min(e.bottom, g->bitmap_top - int32_t(g->bitmap.rows));
            }
            // The advance is in 1/64 pixel. Blank glyphs such as a space still move the pen; a
            // glyph that fails to load does not.
            pen += int32_t(g->advance.x >> 6);
        }
        left->push_back(lo == INT_MAX ? 0 : lo);
        e.width = std::max(e.width, hi == INT_MIN ? 0 : hi - lo);
    }
    // With no ink at all the sentinels would overflow in top - bottom, so the extent becomes zero.
    if (e.top == INT_MIN) e.top = e.bottom = 0;
    return e;
}

}  // namespace

std::vector<std::string> FrameTexts(const Row& r) {
    std::vector<std::string> out;
    if (r.has("glyphs")) {
        const std::string& text = r.get("glyphs");
        for (size_t i = 0; i < text.size();) {
            size_t j = i + 1;
            while (j < text.size() && (uint8_t(text[j]) & 0xC0) == 0x80) ++j;
            out.push_back(text.substr(i, j - i));
            i = j;
        }
    } else if (r.has("labels")) {
        const std::string& text = r.get("labels");
        // `<=` lets a trailing '|' yield a last empty label, so "A||B" is three frames with the
        // middle one blank.
        for (size_t start = 0; start <= text.size();) {
            const size_t end = std::min(text.find('|', start), text.size());
            out.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }
    return out;
}

bool DrawFrameTexts(const std::string& font_file, const std::vector<std::string>& texts, int32_t w, int32_t h,
                    uint32_t ink, bool over, std::vector<std::vector<uint32_t>>* frames, std::string* error) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, font_file.c_str(), 0, &face) != 0) {
        if (library) FT_Done_FreeType(library);
        *error = "cannot read the font " + font_file + "\n";
        return false;
    }
    std::vector<std::vector<uint32_t>> points;
    for (const std::string& t : texts) points.push_back(CodePoints(t));
    // The largest size at which every text fits inside the frame's margin (a glyph's outline, a
    // cap's edge).
    const int32_t margin = over ? 2 : 1;
    std::vector<int32_t> left;
    Extent e;
    // If not even size 4 fits, the loop ends with the face and measurements at 4, and the drawing
    // is clipped to the frame.
    for (int32_t size = std::max(4, h); size >= 4; --size) {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
        e = Measure(face, points, &left);
        if (e.width <= w - 2 * margin && e.top - e.bottom <= h - 2 * margin) break;
    }
    // Centres the shared ink box: h = 16, top = 9, bottom = -3 gives (16 - 12) / 2 + 9 = 11, so
    // ink fills rows 2 to 13.
    const int32_t baseline = (h - (e.top - e.bottom)) / 2 + e.top;
    const uint32_t luma = ((ink >> 16 & 0xFF) * 3 + (ink >> 8 & 0xFF) * 6 + (ink & 0xFF)) / 10;
    const uint32_t capInk = luma > 110 ? 0x000000 : 0xFFFFFF;
    for (size_t f = 0; f < points.size() && f < frames->size(); ++f) {
        std::vector<uint8_t> cover(size_t(w) * size_t(h), 0);
        // Subtracting the left bearing centres the ink, not the pen: w = 16, ink 6 wide starting
        // at 1 puts the pen at 4 and the ink at 5.
        int32_t pen = (w - [&] {  // this text's own width, centred
            std::vector<int32_t> l;
            return Measure(face, {points[f]}, &l).width;
        }()) / 2 - left[f];
        for (uint32_t cp : points[f]) {
            if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = face->glyph;
            for (int32_t y = 0; y < int32_t(g->bitmap.rows); ++y)
                for (int32_t x = 0; x < int32_t(g->bitmap.width); ++x) {
                    const int32_t px = pen + g->bitmap_left + x, py = baseline - g->bitmap_top + y;
                    if (px < 0 || py < 0 || px >= w || py >= h) continue;
                    uint8_t& c = cover[size_t(py) * size_t(w) + size_t(px)];
                    // Where glyphs overlap the stronger coverage wins, so a later glyph's faint
                    // edge cannot erase an earlier one.
                    c = std::max(c, g->bitmap.buffer[y * g->bitmap.pitch + x]);
                }
            pen += int32_t(g->advance.x >> 6);
        }
        std::vector<uint32_t>& out = (*frames)[f];
        // Pixels already in the frame survive the resize, which the cap drawing needs as its
        // background; added ones start clear.
        out.resize(size_t(w) * size_t(h), 0);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t a = cover[size_t(y) * size_t(w) + size_t(x)];
                uint32_t& p = out[size_t(y) * size_t(w) + size_t(x)];
                if (over) {
                    // The cap's own alpha is kept, and the ink is packed first so both colours are
                    // in page order.
                    if (a) p = (p & 0xFF000000u) | Mix(p & 0xFFFFFF, Pack(capInk, 0), a);
                    continue;
                }
                // The outline: the strongest coverage of the eight neighbours, in black under the glyph.
                uint32_t edge = 0;
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        const int32_t nx = x + dx, ny = y + dy;
                        if (nx >= 0 && ny >= 0 && nx < w && ny < h) edge = std::max<uint32_t>(edge, cover[size_t(ny) * size_t(w) + size_t(nx)]);
                    }
                // Coverage shifts the colour from black to ink while the edge sets the opacity: a
                // = 0 beside a full pixel is solid black, a = 255 is pure ink.
                if (edge) p = Pack(Mix(0, ink, a), std::max(a, edge));
            }
    }
    // The face goes first, since closing the library would also destroy its faces.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

}  // namespace gamedata
