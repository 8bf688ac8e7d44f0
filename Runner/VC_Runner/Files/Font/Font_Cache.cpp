// FreeType fonts: glyph records from the font file, and the glyph cache their images are
// rasterised into on first use.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#include "Console.h"
#include "Code_Error.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/TexturesM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Font_Class.h"
#include "Font_Main.h"
#include "Graphics_Texture.h"
#include "LoadSave.h"
#include "MemoryManager.h"

namespace {

constexpr uint32_t kClearPixel = 0x00FFFFFFu;  // white, fully transparent

int32_t Up(FT_Pos v) { return int32_t((v + 63) >> 6); }

}  // namespace

bool CFontTX::OpenFreeType() {
    tagIConsole* console = Font_Console();
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    std::vector<uint8_t> system;
    if (LoadSave_FileExists(name.c_str(), 0)) bytes = LoadSave_ReadSaveFile(name.c_str(), &length, 0);
    if (!bytes && LoadSave_BundleFileExists(name.c_str())) bytes = LoadSave_ReadBundleFile(name.c_str(), &length);
    if (bytes) {
        fontFileData.assign(bytes, bytes + std::max(length, 0));
        MemoryManager_Free(bytes);
    } else if (Font_SystemFontExists(name.c_str())) {
        fontFileData = Font_ReadSystemFont(name.c_str());
    } else {
        console->Output("FreeType :: unable to find font file %s\n", name.c_str());
        return false;
    }
    FT_Library library = static_cast<FT_Library>(Font_FreeTypeLibrary());
    FT_Face face = nullptr;
    FT_Error e = library ? FT_New_Memory_Face(library, fontFileData.data(), FT_Long(fontFileData.size()), 0, &face)
                         : FT_Err_Invalid_Library_Handle;
    if (e) {
        console->Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", unsigned(e), int(e), name.c_str());
        return false;
    }
    cache.face = face;
    if ((e = FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64), 96, 96))) {
        console->Output("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", unsigned(e), int(e));
        return false;
    }
    if ((e = FT_Select_Charmap(face, FT_ENCODING_UNICODE))) {
        console->Output("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n", unsigned(e),
                        int(e));
        return false;
    }
    std::vector<uint32_t> codes;
    FT_UInt index = 0;
    int32_t allCodes = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0; code = FT_Get_Next_Char(face, code, &index)) {
        ++allCodes;
        if (code < 0x10000 && code != 32) codes.push_back(uint32_t(code));
    }
    glyphs.reserve(codes.size() + 1);
    FontGlyph* space = reinterpret_cast<FontGlyph*>((m_records.push_back(std::make_unique<int16_t[]>(8)), m_records.back().get()));
    *space = FontGlyph{32, 0, 0, 0, 0, 0, 0, 0};
    if (!FT_Load_Glyph(face, FT_Get_Char_Index(face, 32), FT_LOAD_DEFAULT))
        space->shift = int16_t(Up(face->glyph->metrics.horiAdvance));
    glyphs.push_back(space);
    const bool kerning = FT_HAS_KERNING(face);
    std::vector<int16_t> pairs;
    const FT_Pos ascent = face->size->metrics.ascender;
    for (uint32_t k : codes) {
        pairs.clear();
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, k), FT_LOAD_DEFAULT)) continue;
        const FT_Glyph_Metrics m = face->glyph->metrics;
        if (kerning && int32_t(k) >= first && int32_t(k) <= last) {
            for (int32_t o = first; o <= last; ++o) {
                const FT_UInt left = FT_Get_Char_Index(face, FT_ULong(o));
                if (left == 0) continue;
                FT_Vector v;
                if (!FT_Get_Kerning(face, left, FT_Get_Char_Index(face, k), FT_KERNING_DEFAULT, &v) && v.x != 0)
                    pairs.insert(pairs.end(), {int16_t(o), int16_t(Up(v.x))});
            }
        }
        m_records.push_back(std::make_unique<int16_t[]>(8 + pairs.size()));
        auto* g = reinterpret_cast<FontGlyph*>(m_records.back().get());
        *g = FontGlyph{uint16_t(k), -1, -1, int16_t(Up(m.width)), int16_t(Up(ascent + m.height - m.horiBearingY)),
                       int16_t(Up(m.horiAdvance)), int16_t(Up(m.horiBearingX)), int16_t(pairs.size() / 2)};
        std::copy(pairs.begin(), pairs.end(), m_records.back().get() + 8);
        glyphs.push_back(g);
    }
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const FontGlyph* a, const FontGlyph* b) { return a->ch < b->ch; });
    lineHeight = Up(face->size->metrics.height);

    // Shrink the cache until it holds about four cells per character of the face.
    int64_t S = std::max(Font_CacheSize(), 1);
    const int64_t cellArea = int64_t(Up(face->size->metrics.max_advance) + 4) * int64_t(Up(face->size->metrics.height) + 4);
    while (S > 1 && cellArea > 0 && S * S / cellArea > 4 * (1 + int64_t(allCodes))) S /= 2;
    S = std::min<int64_t>(S, kMaxTextureDimension);
    cache.spread = sdfSpread;
    cache.marginX = cache.marginY = 2;
    cache.pixels.assign(size_t(S * S), kClearPixel);
    cache.texture = GR_Texture_CreateRGBA(reinterpret_cast<const uint8_t*>(cache.pixels.data()), int32_t(S), int32_t(S));
    cache.textureId = cache.texture ? GR_Texture_Register(cache.texture, int32_t(S), int32_t(S)) : -1;
    if (cache.textureId < 0) {
        if (cache.texture) GR_Texture_Free(cache.texture);
        cache.texture = nullptr;
        Error_Report("Couldn't initialise glyph cache due to missing texture");
    }
    cache.textureWidth = cache.textureHeight = int32_t(S);
    cache.cellWidth = cache.cellHeight = -1;
    cacheSlots.assign(glyphs.size(), nullptr);
    textureId = cache.textureId;
    border = 0;
    return true;
}

void CFontTX::SetSdfEnabled(bool enable) {
    if (!IsFreeType()) return;
    sdfEnabled = enable;
    if (cache.bitmapSdf == enable) return;
    cache.bitmapSdf = enable;
    // Distance fields need wider cells and plain glyphs narrower: size the grid anew.
    cache.cellWidth = cache.cellHeight = -1;
    cache.Rebuild();
}

void CFontTX::SetSdfSpread(int32_t spread) {
    if (!IsFreeType()) return;
    sdfSpread = spread;
    if (cache.spread == spread) return;
    cache.spread = spread;
    if (!cache.bitmapSdf) return;
    cache.cellWidth = cache.cellHeight = -1;
    cache.Rebuild();
}

void GlyphCache::Reset() {
    for (GlyphCacheSlot* s = head; s;) {
        GlyphCacheSlot* next = s->next;
        delete s;
        s = next;
    }
    head = tail = nullptr;
    slotCount = 0;
    if (face) FT_Done_Face(static_cast<FT_Face>(face));
    face = nullptr;
    textureId = -1;
    texture = nullptr;
    pixels.clear();
    cellWidth = cellHeight = -1;
}

void GlyphCache::Rebuild() {
    VertexBuilder::Flush();  // queued quads may still sample the old cells
    for (GlyphCacheSlot* s = head; s;) {
        GlyphCacheSlot* next = s->next;
        if (s->glyph) s->glyph->x = s->glyph->y = -1;
        delete s;
        s = next;
    }
    head = tail = nullptr;
    slotCount = 0;
    if (cellWidth <= 0 || cellHeight <= 0) return;
    const int32_t stepX = cellWidth + 2 * marginX, stepY = cellHeight + 2 * marginY;
    // A cell larger than the texture gets no slot: its glyph stays uncached.
    if (stepX > textureWidth || stepY > textureHeight) return;
    const int32_t count = std::max(1, (textureHeight / stepY) * (textureWidth / stepX));
    int32_t x = marginX, y = marginY;
    for (int32_t i = 0; i < count; ++i) {
        auto* s = new GlyphCacheSlot;
        s->x = x, s->y = y;
        s->prev = tail;
        (tail ? tail->next : head) = s;
        tail = s;
        x += stepX;
        if (textureWidth - cellWidth < x) x = marginX, y += stepY;
    }
    slotCount = count;
}

void GlyphCache::ClearCell(int32_t x, int32_t y, int32_t w, int32_t h) {
    // Clipped to the texture: a cell's margin may reach past its edge.
    const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int32_t x1 = std::min(x + w, textureWidth), y1 = std::min(y + h, textureHeight);
    for (int32_t row = y0; row < y1; ++row)
        std::fill_n(pixels.begin() + (size_t(row) * size_t(textureWidth) + size_t(x0)), std::max(0, x1 - x0), kClearPixel);
}

void GlyphCache::Upload(int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int32_t x1 = std::min(x + w, textureWidth), y1 = std::min(y + h, textureHeight);
    if (!texture || !texture->texture || !GR_D3D_Context || x1 <= x0 || y1 <= y0) return;
    const HostBox box{uint32_t(x0), uint32_t(y0), 0, uint32_t(x1), uint32_t(y1), 1};
    GR_D3D_Context->UpdateSubresource(texture->texture, 0, &box,
                                      pixels.data() + size_t(y0) * size_t(textureWidth) + size_t(x0),
                                      uint32_t(textureWidth) * 4, 0);
}

GlyphCacheSlot* GlyphCache::AddGlyph(FontGlyph* glyph, int64_t frame, bool antialias) {
    auto ft = static_cast<FT_Face>(face);
    if (!ft || pixels.empty()) return nullptr;
    FT_Library library = static_cast<FT_Library>(Font_FreeTypeLibrary());
    bool rendered = !FT_Load_Glyph(ft, FT_Get_Char_Index(ft, glyph->ch), FT_LOAD_DEFAULT) &&
                    !FT_Render_Glyph(ft->glyph, antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO);
    if (rendered && bitmapSdf) {
        FT_Property_Set(library, "bsdf", "spread", &spread);
        rendered = !FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_SDF);
    }
    if (rendered) ++rasterised;
    const FT_Bitmap& bm = ft->glyph->bitmap;
    const int32_t topGap = rendered ? std::max(0, Up(ft->size->metrics.ascender - ft->glyph->metrics.horiBearingY)) : 0;
    if (rendered) {
        const int32_t needW = int32_t(bm.width), needH = topGap + int32_t(bm.rows);
        if (cellWidth < needW || cellHeight < needH) {
            cellWidth = std::max(cellWidth, needW);
            cellHeight = std::max(cellHeight, needH);
            Rebuild();
        }
    }
    if (!tail) return nullptr;  // no grid yet, or cells larger than the texture
    GlyphCacheSlot* slot = tail;
    if (slot != head) {
        tail = slot->prev;
        tail->next = nullptr;
        slot->prev = nullptr;
        slot->next = head;
        head->prev = slot;
        head = slot;
    }
    if (slot->glyph) {
        if (slot->frame == frame) {
            VertexBuilder::Flush();
            ++flushes;
        }
        slot->glyph->x = slot->glyph->y = -1;
    }
    slot->glyph = glyph;
    glyph->x = int16_t(slot->x);
    glyph->y = int16_t(slot->y);
    const int32_t cx = slot->x - marginX, cy = slot->y - marginY;
    const int32_t cw = cellWidth + 2 * marginX, ch = cellHeight + 2 * marginY;
    ClearCell(cx, cy, cw, ch);
    if (rendered) {
        glyph->w = int16_t(bm.width);
        glyph->shift = int16_t(Up(ft->glyph->metrics.horiAdvance));
        glyph->offset = int16_t(Up(ft->glyph->metrics.horiBearingX));
        glyph->h = int16_t(topGap + int32_t(bm.rows));
        const int32_t rows = std::min<int32_t>(int32_t(bm.rows), cellHeight - topGap);
        const int32_t cols = std::min<int32_t>(int32_t(bm.width), cellWidth);
        for (int32_t r = 0; r < rows; ++r) {
            const int32_t ty = slot->y + topGap + r;
            if (ty < 0 || ty >= textureHeight) break;
            const uint8_t* src = bm.buffer + (bm.pitch >= 0 ? ptrdiff_t(r) * bm.pitch
                                                           : ptrdiff_t(int32_t(bm.rows) - 1 - r) * -bm.pitch);
            uint32_t* dst = pixels.data() + size_t(ty) * size_t(textureWidth) + size_t(slot->x);
            const int32_t n = std::min(cols, textureWidth - slot->x);
            for (int32_t c = 0; c < n; ++c) {
                uint32_t a = 0;
                switch (bm.pixel_mode) {
                    case FT_PIXEL_MODE_MONO: a = (src[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0; break;
                    case FT_PIXEL_MODE_GRAY2: a = ((src[c >> 2] >> (6 - 2 * (c & 3))) & 3) * 63; break;
                    case FT_PIXEL_MODE_GRAY4: a = ((src[c >> 1] >> (4 - 4 * (c & 1))) & 15) * 7; break;
                    case FT_PIXEL_MODE_GRAY:
                    case FT_PIXEL_MODE_LCD:
                    case FT_PIXEL_MODE_LCD_V: a = src[c]; break;
                    default: a = 0; break;
                }
                dst[c] = kClearPixel | a << 24;
            }
        }
    }
    Upload(cx, cy, cw, ch);
    return slot;
}
