#include "Debug_OverlayFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui.h>
#include <imgui_freetype.h>

#include <cstdio>

namespace {

// FreeType's own words for its errors (its build leaves the strings out).
const char* FreeTypeErrorText(FT_Error error) {
#undef FTERRORS_H_
#define FT_ERROR_START_LIST switch (error) {
#define FT_ERRORDEF(e, v, s) \
    case v: return s;
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
    return "unknown error";
}

std::string Reason(const char* what, FT_Error error) { return std::string(what) + ": " + FreeTypeErrorText(error); }

std::string GlyphReason(uint32_t code, const char* what, FT_Error error = 0) {
    char text[128];
    std::snprintf(text, sizeof text, "glyph U+%04X %s%s%s", unsigned(code), what, error ? ": " : "",
                  error ? FreeTypeErrorText(error) : "");
    return text;
}

// The library and face of one reading, let go however it ends.
struct Library {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Library() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

std::string Refusal(const uint8_t* data, size_t size, float pixels, uint32_t first, uint32_t last, size_t* area) {
    if (size > kDebugFontMaxBytes) return "font file too large";
    Library ft;
    if (FT_Error e = FT_Init_FreeType(&ft.library)) return Reason("FreeType did not start", e);
    if (FT_Error e = FT_New_Memory_Face(ft.library, data, FT_Long(size), 0, &ft.face))
        return Reason("the font does not open", e);
    if (FT_Select_Charmap(ft.face, FT_ENCODING_UNICODE)) return "the font has no Unicode character map";
    // The height as the atlas asks for it: the font's ascent to descent in whole pixels.
    const auto height = uint32_t(pixels);
    FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, FT_Long(height) * 64, 0, 0};
    if (FT_Error e = FT_Request_Size(ft.face, &request)) return Reason("the font has no size of that height", e);
    int glyphs = 0;
    for (uint32_t code = first; code <= last && code <= kDebugFontLastCodePoint; ++code) {
        const FT_UInt glyph = FT_Get_Char_Index(ft.face, code);
        if (glyph == 0) continue;  // the atlas leaves it out
        ++glyphs;
        // The atlas's own loading: outlines, hinted, never the font's bitmaps.
        if (FT_Error e = FT_Load_Glyph(ft.face, glyph, FT_LOAD_NO_BITMAP))
            return GlyphReason(code, "does not load", e);
        if (ft.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return GlyphReason(code, "is not an outline");
        if (FT_Error e = FT_Render_Glyph(ft.face->glyph, FT_RENDER_MODE_NORMAL))
            return GlyphReason(code, "does not render", e);
        // The atlas packs every glyph's image: one far larger than the font's height cannot be.
        const FT_Bitmap& image = ft.face->glyph->bitmap;
        if (image.pixel_mode != FT_PIXEL_MODE_GRAY && image.width + image.rows > 0)
            return GlyphReason(code, "renders to an image of another kind");
        if (image.width > 2 * height + 2 || image.rows > 2 * height + 2)
            return GlyphReason(code, "is out of proportion to the font's height");
        *area += size_t(image.width + 1) * (image.rows + 1);  // the atlas pads each by a pixel
    }
    if (glyphs == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "the font has no glyph from U+%04X to U+%04X", unsigned(first), unsigned(last));
        return text;
    }
    return {};
}

}  // namespace

void DebugFont_UseFreeType(ImFontAtlas* atlas) { atlas->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType(); }

DebugFontReading DebugFont_Read(const uint8_t* data, size_t size, float pixels, uint32_t first, uint32_t last) {
    DebugFontReading reading;
    reading.refusal = Refusal(data, size, pixels, first, last, &reading.atlasPixels);
    return reading;
}
