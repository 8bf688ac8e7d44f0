// One font: its metrics, its glyph table and the texture its glyph images are drawn from.
// Bitmap fonts (the game data's and the built-in one) keep all glyphs on one page entry,
// sprite fonts draw sprite frames, and FreeType fonts rasterise glyphs on first use into a
// glyph cache texture of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TexturePageEntry;
struct GRTexture;

// One glyph, both in memory and as the game data stores it (16 bytes, then its kerning pairs).
struct FontGlyph {
    uint16_t ch;
    int16_t x, y;  // on the page entry or in the cache texture; -1, -1: not cached
    int16_t w, h;  // for sprite fonts w is the frame index
    int16_t shift, offset;
    int16_t kerningCount;
    // {other, amount} pairs sorted by other follow the record.
    const int16_t* Kerning() const { return reinterpret_cast<const int16_t*>(this + 1); }
};
static_assert(sizeof(FontGlyph) == 16);

struct GlyphCacheSlot {
    GlyphCacheSlot* next = nullptr;
    GlyphCacheSlot* prev = nullptr;
    FontGlyph* glyph = nullptr;
    int32_t x = 0, y = 0;      // the cell's inner area in the cache texture
    int64_t frame = -1;        // render frame of the last lookup
};

// The square texture FreeType glyphs are rasterised into, a grid of equal cells handed out
// oldest-assignment-first.
class GlyphCache {
public:
    ~GlyphCache() { Reset(); }
    void Reset();  // every slot freed, the texture forgotten
    void Rebuild();
    GlyphCacheSlot* AddGlyph(FontGlyph* glyph, int64_t frame, bool antialias);

    GlyphCacheSlot* head = nullptr;  // most recently assigned
    GlyphCacheSlot* tail = nullptr;  // assigned longest ago
    GRTexture* texture = nullptr;
    void* face = nullptr;  // FT_Face
    int32_t textureId = -1;
    int32_t slotCount = 0;
    int32_t cellWidth = -1, cellHeight = -1;
    int32_t textureWidth = 0, textureHeight = 0;
    int32_t marginX = 2, marginY = 2;
    bool bitmapSdf = false;
    int32_t spread = 8;
    std::vector<uint32_t> pixels;  // the CPU copy, 0xAABBGGRR
    int64_t rasterised = 0;  // glyphs rendered since the font was made
    int64_t flushes = 0;     // batch flushes made before overwriting a cell drawn from this frame

private:
    void ClearCell(int32_t x, int32_t y, int32_t w, int32_t h);
    void Upload(int32_t x, int32_t y, int32_t w, int32_t h);
};

// How an SDF font's text is drawn when its effects are on; distances are in distance-field pixels.
struct FontEffectParams {
    bool effectsEnabled = false;
    float thickness = 0;
    uint32_t coreColour = 0xFFFFFFFFu;
    float coreAlpha = 1;
    bool glowEnable = false;
    float glowStart = 0, glowEnd = 32;
    uint32_t glowColour = 0xFFFFFFFFu;
    float glowAlpha = 1;
    bool outlineEnable = false;
    float outlineDistance = 1;
    uint32_t outlineColour = 0xFFFFFFFFu;
    float outlineAlpha = 1;
    bool dropShadowEnable = false;
    float dropShadowSoftness = 0, dropShadowOffsetX = 0, dropShadowOffsetY = 0;
    uint32_t dropShadowColour = 0xFF000000u;
    float dropShadowAlpha = 1;
};

struct QBObjectBase;
struct RValue;

class CFontTX {
public:
    CFontTX();  // empty: filled by LoadFromChunk
    CFontTX(int32_t sprite, const char* map, bool proportional, int32_t separation);
    CFontTX(const char* name, float size, bool bold, bool italic, int32_t first, int32_t last);
    virtual ~CFontTX();
    CFontTX(const CFontTX&) = delete;
    CFontTX& operator=(const CFontTX&) = delete;

    // A FONT record of the game data (layout by data format version); false when it does not
    // lie whole inside the file.
    bool LoadFromChunk(const uint8_t* file, size_t fileSize, uint32_t record, int32_t formatVersion);
    void Clear();

    FontGlyph* GetGlyph(uint32_t ch);
    const int16_t* FindKerning(uint32_t prev, const FontGlyph* glyph) const;
    int32_t GetShift(uint32_t ch);
    int32_t GetLineHeight() const { return int32_t(float(lineHeight) * scaleY); }
    int32_t MeasureLine(const uint32_t* text, int32_t spacing);
    float MeasureRun(const uint32_t* text, int32_t count, float spacing);

    bool IsFreeType() const { return !cacheSlots.empty(); }
    bool IsSprite() const { return spriteIndex >= 0; }
    int32_t TextureId() const;  // of the page entry, else the font's own
    // FreeType fonts only: a change of mode or of the spread of distance fields starts the glyph
    // cache afresh, so every glyph is rasterised again on its next use.
    void SetSdfEnabled(bool enable);
    void SetSdfSpread(int32_t spread);
    // Reads the members of a script struct that name parameters (others stay as they were);
    // GetEffectParams makes a new struct of every parameter but the on/off switch.
    void SetEffectParams(QBObjectBase* params);
    void GetEffectParams(RValue* out) const;
    void ReleaseTexture();

    // ---- Drawing a line of glyphs (colours 0xBBGGRR, alpha 0..1, angles in degrees) ----
    void DrawLine(float x, float y, const uint32_t* text, uint32_t colour, float alpha);
    void DrawLineColours(float x, float y, const uint32_t* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                         float alpha);
    void DrawLineSpaced(float x, float y, const uint32_t* text, uint32_t colour, float alpha, float charSpacing,
                        float spaceSpacing);
    void DrawLineTransformed(float x, float y, const uint32_t* text, float xs, float ys, float angle,
                             uint32_t colour, float alpha);
    void DrawLineTransformedColours(float x, float y, const uint32_t* text, float xs, float ys, float angle,
                                    uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);

    // ---- Fields ----
    std::string name;
    const TexturePageEntry* texturePageEntry = nullptr;
    std::vector<FontGlyph*> glyphs;  // sorted by ch
    std::vector<uint8_t> fontFileData;
    GlyphCache cache;
    std::vector<GlyphCacheSlot*> cacheSlots;  // FreeType fonts only
    float size = 12;
    int32_t ascenderOffset = 0, ascender = 0;
    int32_t sdfSpread = 8;
    int32_t charset = 0, antialias = 0;
    int32_t first = 32, last = 128;
    int32_t spriteIndex = -1;
    int32_t pageWidth = 0, pageHeight = 0;
    int32_t lineHeight = 0;
    int32_t textureId = -1;
    float scaleX = 1, scaleY = 1;
    float border = 0;
    bool bold = false, italic = false;
    bool valid = true;
    bool sdfEnabled = false;
    FontEffectParams effects;

private:
    friend class GlyphCache;
    bool OpenFreeType();
    void DrawQuads(float x, float y, const uint32_t* text, uint32_t colour, float alpha, float charSpacing,
                   float spaceSpacing, bool spaced);
    void DrawSpriteLine(float x, float y, const uint32_t* text, uint32_t colour, float alpha);
    float BlendWidth(const uint32_t* text);
    // Storage of glyph records made at run time (sprite and FreeType fonts).
    std::vector<std::unique_ptr<int16_t[]>> m_records;
    // The place in `glyphs` of the first glyph of each code below 128 (-1: none), so that drawn
    // text looks most glyphs up without a search. `glyphs` is filled in several places, so an
    // entry is checked against it at each use and the table made again when one no longer fits.
    static constexpr uint32_t kIndexedCodes = 128;
    int32_t m_codeIndex[kIndexedCodes];
    bool m_codeIndexMade = false;
    size_t GlyphIndex(uint32_t ch);
    void IndexCodes();
};

// The FreeType library handle and the spread new fonts take (the font table owns them).
void* Font_FreeTypeLibrary();
int32_t Font_DefaultSdfSpread();
int32_t Font_CacheSize();
bool Font_AntialiasEnabled();
// The render frame lookups are stamped with.
int64_t Font_RenderFrame();
// UTF-8 to 32-bit codes (invalid bytes become U+FFFD), with a final 0.
std::vector<uint32_t> Font_DecodeUTF8(const char* text);
// The same into out, which it replaces: a list kept between calls keeps its block.
void Font_DecodeUTF8Into(const char* text, std::vector<uint32_t>& out);
