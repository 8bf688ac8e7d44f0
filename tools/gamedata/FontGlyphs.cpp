// The font rows' glyphs, rendered from their font files at the row's size onto the art's page.
#include "GameWriteParts.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace gamedata::writing {

namespace {

// Glyphs rendered from the font file at the row's size, white with the coverage as alpha, each
// in a cell of the line's height with the baseline at the ascender.
bool DrawFont(const Row& r, const std::string& font_dir, FT_Library library, Page& page, datafile::FontEntry* font,
              std::string* error) {
    const std::string where = r.file + ":" + std::to_string(r.line) + ": ";
    const std::string path = font_dir + "/" + r.get("file", "DejaVuSans.ttf");
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        *error = where + "cannot read the font " + path + "\n";
        return false;
    }
    const int32_t size = std::atoi(r.get("size", "12").c_str());
    const std::vector<int32_t> range = Ints(r, "range", ',', {32, 127});
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    const int32_t ascender = int32_t(face->size->metrics.ascender >> 6);
    const int32_t height = std::max<int32_t>(1, int32_t((face->size->metrics.ascender - face->size->metrics.descender) >> 6));
    font->name = r.name;
    font->display_name = face->family_name ? face->family_name : r.name;
    font->size = float(size);
    font->first = uint32_t(range[0]) | (1u + 1u) << 24;  // anti-aliased
    font->last = range[1];
    font->texture_page = 0;  // glyph positions are on the whole page
    font->ascender = ascender;
    font->line_height = height;
    bool ok = true;
    for (int32_t ch = range[0]; ch <= range[1] && ok; ++ch) {
        if (FT_Get_Char_Index(face, FT_ULong(ch)) == 0 || FT_Load_Char(face, FT_ULong(ch), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        // A blank glyph (the space) is as wide as its advance, as text layout measures it.
        const int32_t advance = int32_t(g->advance.x >> 6);
        const int32_t w = std::max<int32_t>(1, g->bitmap.width > 0 ? int32_t(g->bitmap.width) : advance);
        std::vector<uint32_t> cell(size_t(w) * size_t(height), 0);
        for (int32_t y = 0; y < int32_t(g->bitmap.rows); ++y) {
            const int32_t cy = ascender - g->bitmap_top + y;
            if (cy < 0 || cy >= height) continue;
            for (int32_t x = 0; x < int32_t(g->bitmap.width); ++x) {
                const uint8_t a = g->bitmap.buffer[y * g->bitmap.pitch + x];
                cell[size_t(cy) * size_t(w) + size_t(x)] = uint32_t(a) << 24 | 0xFFFFFF;
            }
        }
        int32_t px = 0, py = 0;
        if (!page.add(w, height, cell.data(), Page::Ring::Clear, &px, &py)) {
            *error = where + "the texture page is full\n";
            ok = false;
            break;
        }
        datafile::FontGlyphEntry glyph;
        glyph.ch = uint16_t(ch);
        glyph.x = int16_t(px);
        glyph.y = int16_t(py);
        glyph.w = int16_t(w);
        glyph.h = int16_t(height);
        glyph.shift = int16_t(advance);
        glyph.offset = int16_t(g->bitmap_left);
        font->glyphs.push_back(glyph);
    }
    FT_Done_Face(face);
    return ok;
}

}  // namespace

bool DrawFonts(const Table& t, const std::string& font_dir, Page& page, std::vector<datafile::FontEntry>* fonts,
               std::string* error) {
    if (t.rows("fonts").empty()) return true;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        *error = "fonts.txt: the font renderer does not start\n";
        return false;
    }
    bool ok = true;
    for (const Row& r : t.rows("fonts")) {
        fonts->emplace_back();
        if (!(ok = DrawFont(r, font_dir, library, page, &fonts->back(), error))) break;
    }
    FT_Done_FreeType(library);
    return ok;
}

}  // namespace gamedata::writing
