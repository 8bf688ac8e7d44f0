/*
 * Fills a font's glyph table from the game data, from a sprite's frames or through FreeType, and
 * then measures and draws lines of text with it. Text comes in as UTF-8, is decoded to a
 * zero-terminated list of 32-bit codes, and is walked code by code while a pen position moves on
 * by the glyph's shift. Measuring and drawing share GetGlyph, which falls back to a substitute
 * glyph and, for FreeType fonts, puts the image into the cache on first use. A glyph's x and y
 * therefore mean something only after that lookup. The glyph table must stay sorted by code,
 * because lookups search it by halves.
 */
#include "Font_Class.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "DirectX11/VertexBuilderM.h"
#include "Graphics_DrawState.h"
#include "Graphics_Texture.h"
#include "Sprite_Main.h"

namespace {

// GetGlyph tries this code when the font lacks the one asked for. If this one is missing too, the
// lookup gives null.
constexpr uint32_t kFallbackChar = 0x25AF;

// One block per glyph: the 16-byte record and its kerning pairs.
FontGlyph* NewRecord(std::vector<std::unique_ptr<int16_t[]>>& store, size_t pairs) {
    // Sizes are in int16_t units: 8 make the 16-byte record and each pair adds 2, so 3 pairs take
    // 14 units or 28 bytes. The block starts zeroed and stays where it is when the store grows, so
    // the pointers kept in the glyph table remain good until the store is cleared.
    store.push_back(std::make_unique<int16_t[]>(8 + 2 * pairs));
    return reinterpret_cast<FontGlyph*>(store.back().get());
}

// Each channel of a and b mixed by t, rounded.
uint32_t MergeColour(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    // Only the three low bytes are mixed, so the top byte of the result is 0 and alpha has to be
    // added elsewhere.
    for (int sh = 0; sh < 24; sh += 8) {
        const float v = float((a >> sh) & 0xFF) * (1 - t) + float((b >> sh) & 0xFF) * t;
        // The clamp matters because t can pass 1 at the end of a line. Channels 0 and 255 at t =
        // 0.5 give 127.5, which rounds to 128; at t = 1.5 they give 382.5, which is held at 255.
        out |= uint32_t(std::clamp(std::lround(v), 0L, 255L)) << sh;
    }
    return out;
}

}  // namespace

std::vector<uint32_t> Font_DecodeUTF8(const char* text) {
    std::vector<uint32_t> out;
    Font_DecodeUTF8Into(text, out);
    return out;
}

void Font_DecodeUTF8Into(const char* text, std::vector<uint32_t>& out) {
    out.clear();
    // A code a byte at most, and the terminator: one block for the text, not one per doubling.
    out.reserve((text ? std::strlen(text) : 0) + 1);
    if (text) {
        const auto* p = reinterpret_cast<const uint8_t*>(text);
        while (*p) {
            uint32_t c = *p;
            // The lead byte's high bits tell how many bytes follow. A stray continuation byte, or
            // a byte of 0xF8 and up, matches no form and gives -1, which costs one byte and yields
            // one U+FFFD.
            int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
            if (extra < 0) {
                out.push_back(0xFFFD);
                ++p;
                continue;
            }
            // Strips the length marker and keeps the payload bits. For C3 A9 the lead leaves 3,
            // and the loop below makes (3 << 6) | 0x29 = 0xE9.
            c &= extra == 0 ? 0x7F : extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07;
            int k = 1;
            for (; k <= extra; ++k) {
                if ((p[k] & 0xC0) != 0x80) break;  // also stops at the terminating 0
                c = (c << 6) | (p[k] & 0x3F);
            }
            // The byte that broke the sequence is not consumed, since it may start a character of
            // its own: E2 82 41 gives one U+FFFD and then 0x41.
            if (k <= extra) {
                out.push_back(0xFFFD);
                p += k;
                continue;
            }
            out.push_back(c);
            p += k;
        }
    }
    // Added for a null text as well, so callers can always walk the list up to a 0.
    out.push_back(0);
}

CFontTX::CFontTX() { sdfSpread = Font_DefaultSdfSpread(); }

CFontTX::~CFontTX() {
    Clear();
    cache.Reset();
}

void CFontTX::Clear() {
    cache.Reset();  // the face reads the file bytes until it is done
    name.clear();
    fontFileData.clear();
    fontFileData.shrink_to_fit();
    scaleX = scaleY = 1;
    border = 0;
    size = 12;
    ascenderOffset = 0;
    // These pointers lead into m_records or into the game data, so they go before the records are
    // freed. The empty cacheSlots also makes IsFreeType false again. The code index needs no
    // reset, because GlyphIndex checks an entry before using it.
    glyphs.clear();
    cacheSlots.clear();
    m_records.clear();
    ReleaseTexture();
    lineHeight = 0;
}

// An id below 0 means the font has no texture of its own, so a second call frees nothing. The
// cache's id and pointer are dropped together with the font's id.
void CFontTX::ReleaseTexture() {
    if (textureId >= 0) GR_Texture_FreeGPU(textureId);
    textureId = -1;
    cache.textureId = -1;
    cache.texture = nullptr;
}

// A page entry takes precedence over the font's own texture.
int32_t CFontTX::TextureId() const { return texturePageEntry ? texturePageEntry->texture : textureId; }

// ---- The game data ----

bool CFontTX::LoadFromChunk(const uint8_t* file, size_t fileSize, uint32_t record, int32_t formatVersion) {
    // Starts from an empty font. A false return further down leaves the fields read so far in
    // place, so the result must be checked before the font is used.
    Clear();
    const bool current = formatVersion >= 17;
    // Compares by subtraction so that at + n cannot wrap round: with a file of 100 bytes, at 90
    // and n 20, the test is 20 <= 10 and fails.
    auto inside = [&](size_t at, size_t n) { return at <= fileSize && n <= fileSize - at; };
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, file + at, 4);
        return v;
    };
    // Both sizes include the glyph count that ends the fixed part. The newer layout has four more
    // words before it, which moves the count from offset 40 to 56.
    const size_t fixed = current ? 60 : 44;
    if (!inside(record, fixed)) return false;
    auto text = [&](uint32_t at, std::string* out) {
        if (at == 0) return true;
        // The terminator has to be found inside the file before the string is copied, or the copy
        // would run past the end. An offset of 0 means no string and is accepted.
        const void* end = at < fileSize ? std::memchr(file + at, 0, fileSize - at) : nullptr;
        if (!end) return false;
        out->assign(reinterpret_cast<const char*>(file + at));
        return true;
    };
    if (!text(u32(record + 4), &name)) return false;
    float f;
    std::memcpy(&f, file + record + 8, 4);
    // The newer layout stores the size as a float and the older one as an integer. Either may be
    // negative, and only the magnitude is kept.
    size = current ? std::fabs(f) : float(std::abs(int32_t(u32(record + 8))));
    bold = u32(record + 12) != 0;
    italic = u32(record + 16) != 0;
    // One word packs three values: the first code in the low 16 bits, the charset above it, and
    // antialias plus one in the top byte. 0x04010020 gives first 32, charset 1 and antialias 3. A
    // zero in either upper byte leaves that field as it was.
    const uint32_t firstWord = u32(record + 20);
    if ((firstWord >> 16) & 0xFF) charset = int32_t((firstWord >> 16) & 0xFF);
    if (firstWord >> 24) antialias = int32_t(firstWord >> 24) - 1;
    first = int32_t(firstWord & 0xFFFF);
    last = int32_t(u32(record + 24));
    const uint32_t entryAt = u32(record + 28);
    if (entryAt != 0) {
        if (!inside(entryAt, sizeof(TexturePageEntry)) || (entryAt & 1)) return false;
        // The entry is used in place and not copied, so the file bytes must outlive the font. The
        // same goes for the glyph records below.
        texturePageEntry = reinterpret_cast<const TexturePageEntry*>(file + entryAt);
        pageWidth = texturePageEntry->width;
        pageHeight = texturePageEntry->height;
    }
    std::memcpy(&scaleX, file + record + 32, 4);
    std::memcpy(&scaleY, file + record + 36, 4);
    int32_t spread = 0, height = 0;
    size_t glyphList = record + 40;
    if (current) {
        ascenderOffset = int32_t(u32(record + 40));
        ascender = int32_t(u32(record + 44));
        spread = int32_t(u32(record + 48));
        height = int32_t(u32(record + 52));
        glyphList = record + 56;
    }
    // A positive spread is what marks a distance-field font. With 0, or in the older layout, the
    // spread set earlier stays.
    if (spread > 0) {
        sdfSpread = spread;
        sdfEnabled = true;
    }
    const uint32_t count = u32(glyphList);
    // Checked before the reserve, so a count too large for the file is refused before memory is
    // asked for it.
    if (!inside(glyphList + 4, size_t(count) * 4)) return false;
    glyphs.reserve(count);
    int32_t tallest = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = u32(glyphList + 4 + size_t(i) * 4);
        if (!inside(at, sizeof(FontGlyph)) || (at & 1)) return false;
        auto* g = reinterpret_cast<FontGlyph*>(const_cast<uint8_t*>(file) + at);
        // The sign is tested first because a negative count would turn into a huge size in the
        // cast. A pair takes 4 bytes.
        if (g->kerningCount < 0 || !inside(at + sizeof(FontGlyph), size_t(g->kerningCount) * 4)) return false;
        // Equal codes are refused along with descending ones, so a code has a single glyph here.
        if (!glyphs.empty() && glyphs.back()->ch >= g->ch) return false;  // lookups need them sorted
        glyphs.push_back(g);
        tallest = std::max<int32_t>(tallest, g->h);
    }
    // The older layout has no height, so its line height is that of its tallest glyph.
    lineHeight = height != 0 ? height : tallest;
    return true;
}

// ---- Sprite fonts ----

CFontTX::CFontTX(int32_t sprite, const char* map, bool proportional, int32_t separation) {
    sdfSpread = Font_DefaultSdfSpread();
    // With no such sprite, or one without frames, spriteIndex stays -1 and the glyph table stays
    // empty, so lookups give null.
    const CSprite* s = Sprite_Exists(sprite) ? Sprite_Get(sprite) : nullptr;
    if (!s || s->m_frameCount <= 0) {
        valid = false;
        return;
    }
    name = s->m_name ? s->m_name : "";
    spriteIndex = sprite;
    std::vector<uint32_t> codes = Font_DecodeUTF8(map);
    // Drops the terminating 0, which must not become a glyph.
    codes.pop_back();
    // Codes and frames are paired in order and the surplus of either is ignored: 5 codes over 3
    // frames make 3 glyphs.
    size_t n = std::min<size_t>(codes.size(), size_t(s->m_frameCount));
    codes.resize(n);
    const bool addSpace = std::find(codes.begin(), codes.end(), 32u) == codes.end();
    // The added space takes an index that may lie one past the last frame. That is harmless
    // because the drawing methods only advance over a space and never draw its frame; the frame
    // test in the loop below guards the lookup of its entry.
    if (addSpace) codes.push_back(32), ++n;
    int32_t widest = -999;
    for (size_t i = 0; i < n; ++i) {
        FontGlyph* g = NewRecord(m_records, 0);
        g->ch = uint16_t(codes[i]);
        g->x = g->y = 0;
        g->w = int16_t(i);
        g->h = int16_t(s->m_height);
        lineHeight = std::max(lineHeight, s->m_height);
        float left = 0, right = float(s->m_width);
        // Proportional fonts advance by the cropped part of the frame only. With xOffset 4,
        // cropWidth 10 and separation 2, shift becomes 14 - 4 + 2 = 12 and offset -4, which puts
        // the visible part at the pen. Otherwise the full sprite width counts and offset is 0.
        if (int32_t(i) < s->m_frameCount && proportional) {
            const TexturePageEntry* e = s->GetFrameEntry(int32_t(i));
            if (s->m_hasFrameEntries && e && s->m_type != SPRITE_VECTOR) {
                left = e->xOffset;
                right = float(e->xOffset + e->cropWidth);
            }
        }
        g->shift = int16_t(int32_t(right - left + float(separation)));
        g->offset = int16_t(int32_t(-left));
        g->kerningCount = 0;
        if (g->ch != 32) widest = std::max<int32_t>(widest, g->shift);
        glyphs.push_back(g);
    }
    // Has to come before the sort, while the added space is still the last glyph. It gets the
    // widest shift of the others, separation included.
    if (addSpace) glyphs.back()->shift = int16_t(widest);
    // The sort is stable so that a code repeated in the map keeps its order, and lookups then find
    // the frame that came first.
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const FontGlyph* a, const FontGlyph* b) { return a->ch < b->ch; });
    first = glyphs.front()->ch;
    last = first + int32_t(n);
}

// ---- FreeType fonts ----

CFontTX::CFontTX(const char* fontName, float pointSize, bool isBold, bool isItalic, int32_t firstChar,
                 int32_t lastChar) {
    sdfSpread = Font_DefaultSdfSpread();
    name = fontName ? fontName : "";
    size = pointSize;
    bold = isBold;
    italic = isItalic;
    // The range is held within 0 to 255.
    first = std::max(firstChar, 0);
    last = std::min(lastChar, 255);
    antialias = Font_AntialiasEnabled() ? 3 : 0;
    // OpenFreeType takes no arguments, so the fields above have to be set before it is called.
    valid = OpenFreeType();
}

// ---- Lookups ----

void CFontTX::IndexCodes() {
    std::fill(std::begin(m_codeIndex), std::end(m_codeIndex), -1);
    // Runs from the back so that the lowest place wins when a code occurs twice, as in the binary
    // search: for codes 32, 65, 65 the entry of 65 ends up as 1.
    for (size_t i = glyphs.size(); i-- > 0;)
        if (glyphs[i]->ch < kIndexedCodes) m_codeIndex[glyphs[i]->ch] = int32_t(i);
    m_codeIndexMade = true;
}

// Where lower_bound over the sorted glyphs finds the code; glyphs.size() when it has no glyph.
size_t CFontTX::GlyphIndex(uint32_t ch) {
    const size_t count = glyphs.size();
    if (ch < kIndexedCodes && m_codeIndexMade) {
        const int32_t at = m_codeIndex[ch];
        const size_t i = size_t(at);
        // An entry is trusted only if it still names this code and the glyph before it has a
        // smaller one, which proves it is the first. After a change to the table, a stale entry
        // fails here and the search below decides.
        if (at >= 0 && i < count && glyphs[i]->ch == ch && (i == 0 || glyphs[i - 1]->ch < ch)) return i;
    }
    const auto it = std::lower_bound(glyphs.begin(), glyphs.end(), ch,
                                     [](const FontGlyph* g, uint32_t c) { return g->ch < c; });
    const size_t found = it == glyphs.end() || (*it)->ch != ch ? count : size_t(it - glyphs.begin());
    // The table is remade only when it disagrees with the search. A code that is truly absent has
    // -1 on both sides, so asking for it again costs a search but no rebuild.
    if (ch < kIndexedCodes && (!m_codeIndexMade || m_codeIndex[ch] != (found == count ? -1 : int32_t(found))))
        IndexCodes();
    return found;
}

FontGlyph* CFontTX::GetGlyph(uint32_t ch) {
    const size_t index = GlyphIndex(ch);
    // The recursion goes one level deep at most, since the fallback code itself returns null when
    // absent. Callers must be ready for null, and the glyph returned may carry another code than
    // the one asked for.
    if (index == glyphs.size()) return ch == kFallbackChar ? nullptr : GetGlyph(kFallbackChar);
    FontGlyph* g = glyphs[index];
    // Glyphs without an image, such as a space, take no cache cell. cacheSlots is read with the
    // glyph's own index, so it must run parallel to the glyph table.
    if (IsFreeType() && g->w > 0 && g->h > 0) {
        const int64_t frame = Font_RenderFrame();
        if (g->x == -1 && g->y == -1) cacheSlots[index] = cache.AddGlyph(g, frame, antialias != 0);
        // The cell may have been handed to another glyph since, so its frame is stamped only while
        // it still belongs to this one.
        if (cacheSlots[index] && cacheSlots[index]->glyph == g) cacheSlots[index]->frame = frame;
    }
    return g;
}

// The pairs belong to the right-hand glyph and are keyed by the code before it. The result points
// at the pair, so the amount is at [1]; with no pairs the loop does not run and null comes back.
const int16_t* CFontTX::FindKerning(uint32_t prev, const FontGlyph* glyph) const {
    const int16_t* pairs = glyph->Kerning();
    int32_t lo = 0, hi = glyph->kerningCount - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        // Codes are stored in signed words, so without the cast 0x8001 would read as -32767 and
        // break the order the search relies on.
        const uint32_t other = uint16_t(pairs[mid * 2]);
        if (other == prev) return pairs + mid * 2;
        if (other < prev) lo = mid + 1;
        else hi = mid - 1;
    }
    return nullptr;
}

// Goes through GetGlyph, so measuring FreeType text can rasterise glyphs. A missing code counts
// with the fallback's shift, or 0 without one.
int32_t CFontTX::GetShift(uint32_t ch) {
    const FontGlyph* g = GetGlyph(ch);
    return g ? g->shift : 0;
}

int32_t CFontTX::MeasureLine(const uint32_t* text, int32_t spacing) {
    int32_t w = 0;
    for (const uint32_t* p = text; *p; ++p) {
        // The sum is cut to a whole number after each glyph, so fractions are lost along the way:
        // two shifts of 5 at scale 0.5 give 2 and then 4, where MeasureRun gives 5. Kerning is not
        // counted in either.
        w = int32_t(float(w) + float(GetShift(*p)) * scaleX);
        if (p[1]) w = int32_t(w + spacing);
    }
    return w;
}

float CFontTX::MeasureRun(const uint32_t* text, int32_t count, float spacing) {
    float w = 0;
    for (int32_t i = 0; i < count && text[i]; ++i) {
        w += float(GetShift(text[i])) * scaleX;
        // Looks at the next code in the text and not at count, so a run that stops before the end
        // includes the gap after its last glyph. The first 2 codes of a 3-code text get the
        // spacing twice.
        if (text[i + 1]) w += spacing;
    }
    return w;
}

// ---- Drawing ----

void CFontTX::DrawSpriteLine(float x, float y, const uint32_t* text, uint32_t colour, float alpha) {
    const CSprite* s = Sprite_Get(spriteIndex);
    if (!s) return;
    for (const uint32_t* p = text; *p; ++p) {
        const FontGlyph* g = GetGlyph(*p);
        if (!g) continue;
        // For sprite fonts w is passed as the frame to draw. A space only moves the pen.
        if (g->ch != 32) s->Draw(float(g->w), float(g->offset) * scaleX + x, y, scaleX, scaleY, 0, colour, alpha);
        x += float(g->shift) * scaleX;
    }
}

void CFontTX::DrawQuads(float x, float y, const uint32_t* text, uint32_t colour, float alpha, float charSpacing,
                        float spaceSpacing, bool spaced) {
    const TextureRecord* tex = GR_Texture_Get(TextureId());
    if (!tex || !tex->gpuTexture) return;
    // Distance-field quads are shifted back by the spread, to the left and upwards.
    const float s = sdfEnabled ? float(sdfSpread) : 0.0f;
    const float ex = texturePageEntry ? texturePageEntry->x : 0, ey = texturePageEntry ? texturePageEntry->y : 0;
    // The top byte of the colour argument is discarded; the opacity comes from alpha alone.
    const uint32_t word = (colour & 0xFFFFFFu) | Colour_AlphaTruncated(alpha);
    uint32_t corner[4] = {word, word, word, word};
    // Bits 0 and 16 of the colour are given up to number the corners clockwise from the top left:
    // 0, 1, 2, 3, with bit 0 as the low digit. This costs the lowest bit of red and of blue.
    if (Draw_State().cornerId) {
        corner[0] = word & ~0x10001u;
        corner[1] = (word & ~0x10001u) | 1u;
        corner[2] = (word & ~0x10001u) | 0x10000u;
        corner[3] = word | 0x10001u;
    }
    const float b = border;
    const FontGlyph* prev = nullptr;
    for (const uint32_t* p = text; *p; ++p) {
        // The glyph texture may change under a lookup (a FreeType cache rebuild keeps the id).
        const FontGlyph* g = GetGlyph(*p);
        // A gap in the text also breaks kerning, so the next glyph is not paired with the one
        // before the gap.
        if (!g) {
            prev = nullptr;
            if (spaced) x += charSpacing;
            continue;
        }
        if (prev && g->kerningCount > 0)
            if (const int16_t* pair = FindKerning(prev->ch, g)) x += float(pair[1]) * scaleX;
        if (int32_t(g->w) * int32_t(g->h) > 0 && g->x != -1) {
            auto* v = static_cast<TexVertex*>(
                VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, tex->gpuTexture, VF_TEXTURED, 6));
            if (!v) return;
            // Quad and texture area both reach one texel beyond the glyph on each side. With x
            // 100, offset 0, w 10, scale 1 and no spread or border, the quad runs from 99 to 111
            // and covers the 12 texels from g->x - 1 to g->x + 11. The border widens both by the
            // same amount on each side.
            const float left = (float(g->offset) - s) * scaleX + x - 1 - b;
            const float right = (float(g->offset) - s) * scaleX + x - 1 + b + float(g->w + 2) * scaleX;
            const float top = y - 1 - s - b, bottom = y - 1 - s + b + float(g->h + 2) * scaleY;
            const float uL = (ex + float(g->x) - 1 - b) * tex->inverseWidth;
            const float uR = (ex + float(g->x) - 1 + float(g->w) + 2 + b) * tex->inverseWidth;
            const float vT = (ey + float(g->y) - 1 - b) * tex->inverseHeight;
            const float vB = (ey + float(g->y) - 1 + float(g->h) + 2 + b) * tex->inverseHeight;
            const TexVertex tl{uL, vT, corner[0], left, top, GR_Depth}, tr{uR, vT, corner[1], right, top, GR_Depth},
                br{uR, vB, corner[2], right, bottom, GR_Depth}, bl{uL, vB, corner[3], left, bottom, GR_Depth};
            // Two triangles that share the diagonal from top left to bottom right.
            v[0] = tl, v[1] = tr, v[2] = br, v[3] = br, v[4] = bl, v[5] = tl;
        }
        x += float(g->shift) * scaleX;
        // Tests the code in the text, not the glyph's, so a fallback glyph standing in for a space
        // still gets the space's extra width.
        if (spaced) x += charSpacing + (*p == 32 ? spaceSpacing : 0.0f);
        prev = g;
    }
}

void CFontTX::DrawLine(float x, float y, const uint32_t* text, uint32_t colour, float alpha) {
    y -= float(ascenderOffset) * scaleY;
    if (IsSprite()) return DrawSpriteLine(x, y, text, colour, alpha);
    DrawQuads(x, y, text, colour, alpha, 0, 0, false);
}

void CFontTX::DrawLineSpaced(float x, float y, const uint32_t* text, uint32_t colour, float alpha, float charSpacing,
                             float spaceSpacing) {
    // The line is placed from its height and ascender here, unlike in DrawLine: with lineHeight
    // 20, ascender 16 and ascenderOffset 1 it moves down by 3 at scale 1.
    y += float(lineHeight - ascender - ascenderOffset) * scaleY;
    if (IsSprite()) {
        const CSprite* s = Sprite_Get(spriteIndex);
        if (!s) return;
        x += float(s->m_originX) * scaleX;
        y += float(s->m_originY) * scaleY;
        for (const uint32_t* p = text; *p; ++p) {
            const FontGlyph* g = GetGlyph(*p);
            if (!g) continue;
            if (g->ch != 32) s->Draw(float(g->w), float(g->offset) * scaleX + x, y, scaleX, scaleY, 0, colour, alpha);
            x += float(g->shift) * scaleX + charSpacing;
        }
        return;
    }
    DrawQuads(x, y, text, colour, alpha, charSpacing, spaceSpacing, true);
}

// The line's width for the colour blend, truncated after every glyph (never 0: it divides).
float CFontTX::BlendWidth(const uint32_t* text) {
    // Because of the truncation the pen can run past this width. Two shifts of 3 at scale 0.5 give
    // 1 and then 2, while the drawing loop reaches 3, a mix of 1.5 that MergeColour has to clamp.
    int32_t width = 0;
    for (const uint32_t* p = text; *p; ++p) width = int32_t(float(width) + float(GetShift(*p)) * scaleX);
    return width != 0 ? float(width) : 1.0f;
}

void CFontTX::DrawLineColours(float x, float y, const uint32_t* text, uint32_t c1, uint32_t c2, uint32_t c3,
                              uint32_t c4, float alpha) {
    const float W = BlendWidth(text);
    y -= float(ascenderOffset) * scaleY;
    // Distance along the gradient, kept apart from x because x also takes in the start position
    // and kerning, which BlendWidth leaves out.
    float pos = 0;
    const CSprite* sprite = IsSprite() ? Sprite_Get(spriteIndex) : nullptr;
    if (IsSprite()) {
        if (!sprite) return;
        x -= float(sprite->m_originX) * scaleX;
        y -= float(sprite->m_originY) * scaleY;
    }
    const float s = sdfEnabled ? float(sdfSpread) : 0.0f;
    const FontGlyph* prev = nullptr;
    for (const uint32_t* p = text; *p; ++p) {
        const FontGlyph* g = GetGlyph(*p);
        if (!g) {
            prev = nullptr;
            continue;
        }
        if (!sprite && prev && g->kerningCount > 0)
            if (const int16_t* pair = FindKerning(prev->ch, g)) x += float(pair[1]) * scaleX;
        const float step = float(g->shift) * scaleX;
        // Top corners blend c1 to c2 and bottom corners c4 to c3, at the glyph's left and right
        // edges. With two glyphs of shift 10, W is 20 and both use 0.5 where they meet, so the
        // colours run on without a step.
        const uint32_t tl = MergeColour(c1, c2, pos / W), tr = MergeColour(c1, c2, (pos + step) / W);
        const uint32_t br = MergeColour(c4, c3, (pos + step) / W), bl = MergeColour(c4, c3, pos / W);
        if (sprite) {
            if (g->ch != 32)
                sprite->DrawGeneral(g->w, 0, 0, float(sprite->m_width), float(sprite->m_height),
                                    float(g->offset) * scaleX + x, y, scaleX, scaleY, 0, tl, tr, br, bl, alpha);
        } else if (int32_t(g->w) * int32_t(g->h) > 0 && g->x != -1) {
            const float gx = float(g->offset - s) * scaleX + x - 1, gy = y - 1 - s;
            // Glyph positions are relative to the page entry where there is one, and otherwise to
            // the font's own texture.
            if (texturePageEntry)
                GR_TPE_Draw_General(texturePageEntry, float(g->x - 1), float(g->y - 1), float(g->w + 2),
                                    float(g->h + 2), gx, gy, scaleX, scaleY, 0, tl, tr, br, bl, alpha);
            else
                GR_Texture_Draw_General(textureId, float(g->x - 1), float(g->y - 1), float(g->w + 2), float(g->h + 2),
                                        gx, gy, 1, 1, 0, tl, tr, br, bl, alpha);
        }
        x += step;
        pos += step;
        prev = g;
    }
}

void CFontTX::DrawLineTransformed(float x, float y, const uint32_t* text, float xs, float ys, float angle,
                                  uint32_t colour, float alpha) {
    // Angles turn counter-clockwise on a screen whose y grows downwards. At 90 degrees c is 0 and
    // sn is 1, so the text runs straight up and the glyphs' downward direction points right.
    const float r = angle * float(M_PI) / 180.0f;
    // Near zero the exact values 1 and 0 are used, so unrotated text stays exactly level.
    const float c = std::fabs(angle) < 0.001f ? 1.0f : std::cos(r), sn = std::fabs(angle) < 0.001f ? 0.0f : std::sin(r);
    // Text direction (c, -sn), downward direction (sn, c).
    x -= float(ascenderOffset) * ys * sn;
    y -= float(ascenderOffset) * ys * c;
    if (IsSprite()) {
        const CSprite* s = Sprite_Get(spriteIndex);
        if (!s) return;
        for (const uint32_t* p = text; *p; ++p) {
            const FontGlyph* g = GetGlyph(*p);
            if (!g) continue;
            if (g->ch != 32)
                s->Draw(float(g->w), x + float(g->offset) * xs * c, y - float(g->offset) * xs * sn, xs, ys, angle,
                        colour, alpha);
            x += float(g->shift) * xs * c;
            y -= float(g->shift) * xs * sn;
        }
        return;
    }
    const TextureRecord* tex = GR_Texture_Get(TextureId());
    if (!tex || !tex->gpuTexture) return;
    // k is how far the quad starts outside the glyph: the spread plus the one-texel rim.
    const float s = sdfEnabled ? float(sdfSpread) : 0.0f, k = s + 1, b = border;
    const float ex = texturePageEntry ? texturePageEntry->x : 0, ey = texturePageEntry ? texturePageEntry->y : 0;
    const uint32_t word = (colour & 0xFFFFFFu) | Colour_AlphaTruncated(alpha);
    const FontGlyph* prev = nullptr;
    for (const uint32_t* p = text; *p; ++p) {
        const FontGlyph* g = GetGlyph(*p);
        if (!g) {
            prev = nullptr;
            continue;
        }
        if (prev && g->kerningCount > 0)
            if (const int16_t* pair = FindKerning(prev->ch, g)) {
                // Kerning acts along the text direction, so it moves both coordinates.
                x += float(pair[1]) * xs * c;
                y -= float(pair[1]) * xs * sn;
            }
        if (int32_t(g->w) * int32_t(g->h) > 0 && g->x != -1) {
            auto* v = static_cast<TexVertex*>(
                VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, tex->gpuTexture, VF_TEXTURED, 6));
            if (!v) return;
            const float along = (float(g->offset) - k) * xs;
            // The top-left corner is found from the pen by going along the text, then back up by k
            // rows. The two vectors below span the quad's width and height, and the other corners
            // are sums of them.
            const float x0 = x + along * c - k * ys * sn, y0 = y - along * sn - k * ys * c;
            const float wx = float(g->w + 2) * xs * c, wy = -float(g->w + 2) * xs * sn;
            const float hx = float(g->h + 2) * ys * sn, hy = float(g->h + 2) * ys * c;
            const float uL = (ex + float(g->x) - 1 - b) * tex->inverseWidth;
            const float uR = (ex + float(g->x) - 1 + float(g->w) + 2 + b) * tex->inverseWidth;
            const float vT = (ey + float(g->y) - 1 - b) * tex->inverseHeight;
            const float vB = (ey + float(g->y) - 1 + float(g->h) + 2 + b) * tex->inverseHeight;
            const TexVertex tl{uL, vT, word, x0 - b, y0 - b, GR_Depth},
                tr{uR, vT, word, x0 + wx + b, y0 + wy - b, GR_Depth},
                br{uR, vB, word, x0 + wx + hx + b, y0 + wy + hy + b, GR_Depth},
                bl{uL, vB, word, x0 + hx - b, y0 + hy + b, GR_Depth};
            v[0] = tl, v[1] = tr, v[2] = br, v[3] = br, v[4] = bl, v[5] = tl;
        }
        x += float(g->shift) * xs * c;
        y -= float(g->shift) * xs * sn;
        prev = g;
    }
}

void CFontTX::DrawLineTransformedColours(float x, float y, const uint32_t* text, float xs, float ys, float angle,
                                         uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    // The four-colour general draw rotates about the glyph's corner, so one glyph at a time.
    const float r = angle * float(M_PI) / 180.0f, c = std::cos(r), sn = std::sin(r);
    // Measured with the font's scaleX and not xs. The loop's step uses scaleX as well, so the two
    // cancel in the ratio and the gradient does not depend on xs.
    const float W = BlendWidth(text);
    x -= float(ascenderOffset) * ys * sn;
    y -= float(ascenderOffset) * ys * c;
    const CSprite* sprite = IsSprite() ? Sprite_Get(spriteIndex) : nullptr;
    if (IsSprite() && !sprite) return;
    const float k = (sdfEnabled ? float(sdfSpread) : 0.0f) + 1;
    float pos = 0;
    for (const uint32_t* p = text; *p; ++p) {
        const FontGlyph* g = GetGlyph(*p);
        // A missing glyph moves neither the pen nor the gradient, which agrees with BlendWidth,
        // where its shift counts as 0.
        if (!g) continue;
        const float step = float(g->shift) * scaleX;
        const uint32_t tl = MergeColour(c1, c2, pos / W), tr = MergeColour(c1, c2, (pos + step) / W);
        const uint32_t br = MergeColour(c4, c3, (pos + step) / W), bl = MergeColour(c4, c3, pos / W);
        if (sprite) {
            // The sprite call is given the angle in degrees, while the texture calls below get r,
            // in radians.
            if (g->ch != 32)
                sprite->DrawGeneral(g->w, 0, 0, float(sprite->m_width), float(sprite->m_height),
                                    x + float(g->offset) * xs * c, y - float(g->offset) * xs * sn, xs, ys, angle, tl,
                                    tr, br, bl, alpha);
        } else if (int32_t(g->w) * int32_t(g->h) > 0 && g->x != -1) {
            const float along = (float(g->offset) - k) * xs;
            const float gx = x + along * c - k * ys * sn, gy = y - along * sn - k * ys * c;
            if (texturePageEntry)
                GR_TPE_Draw_General(texturePageEntry, float(g->x - 1), float(g->y - 1), float(g->w + 2),
                                    float(g->h + 2), gx, gy, xs, ys, r, tl, tr, br, bl, alpha);
            else
                GR_Texture_Draw_General(textureId, float(g->x - 1), float(g->y - 1), float(g->w + 2), float(g->h + 2),
                                        gx, gy, xs, ys, r, tl, tr, br, bl, alpha);
        }
        x += float(g->shift) * xs * c;
        y -= float(g->shift) * xs * sn;
        // Advanced only after the corner colours are taken, so the next glyph's left edge starts
        // with the mix this one's right edge ended on.
        pos += step;
    }
}
