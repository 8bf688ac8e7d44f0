// A sprite: its frames (texture page entries, textures or bitmaps), its bounding box and its
// collision masks, and the precise collision tests that read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <vector>

#include "Code_Object.h"
#include "Graphics_Texture.h"
#include "SkeletonAnimation_Class.h"

class CBitmap32;
struct CInstance;
struct VectorSpriteData;

// The text hash of every text-keyed engine map: MurmurHash3 (x86, 32 bits) with seed 0.
uint32_t Hash_String(const char* text);
bool String_Equal(const char* a, const char* b);
// a wrapped into [0, n); a itself when n <= 0 or a already lies there.
float Math_WrapFloat(float a, float n);
// f modulo n with a non-negative result (so -1 is the last); 0 when n <= 0. Every draw asks it
// (some twice) of a frame that mostly lies in range already: that one is answered without a division.
inline int32_t Sprite_WrapFrame(int32_t f, int32_t n) {
    if (f >= 0 && f < n) return f;
    if (n <= 0) return 0;
    const int32_t r = f % n;
    return r < 0 ? r + n : r;
}


// A vertex of the nine-slice geometry: position relative to the frame's top-left at the target
// size (already mirrored by the target's signs) and page texture coordinates.
struct NineSliceVertex {
    float x, y, u, v;
};

enum NineSliceMode : int32_t {
    NINESLICE_STRETCH = 0, NINESLICE_REPEAT = 1, NINESLICE_MIRROR = 2, NINESLICE_ONCE = 3, NINESLICE_HIDE = 4
};

// The nine-slice values the drawing code reads, apart from the script object that holds them.
struct NineSliceSettings {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool enabled = false;
    int32_t tileModes[5] = {};  // left, top, right, bottom, centre
    bool changed = true;        // the cache must be rebuilt

    // The tiled geometry, kept while target size, frame and sprite stay the same.
    float cacheWidth = 0, cacheHeight = 0;
    int32_t cacheSprite = -1, cacheFrame = -1;
    float cacheOriginX = 0, cacheOriginY = 0;
    std::vector<NineSliceVertex> cache;  // three per triangle

    void MarkChanged() { changed = true; }
    bool AllStretched() const {
        for (int32_t m : tileModes)
            if (m != NINESLICE_STRETCH) return false;
        return true;
    }
};

constexpr int32_t kObjectKindNineSlice = 20;
constexpr int32_t kObjectKindSpriteProxy = 7;

// The script object "NineSlice": the settings behind six accessor properties (left, top, right,
// bottom, enabled, tilemode). Several sprites may share one.
struct CNineSliceData : QBDeletedWhenFreed, NineSliceSettings {
    CNineSliceData();
    // A new object with the borders, enabled flag and tile modes of another, marked changed.
    static CNineSliceData* CopyOf(const NineSliceSettings& source);

    int32_t m_sprites = 0;  // the sprites that hold it
};

class CSprite;
// Keeps a sprite's nine-slice object reachable while the collector is in use; a root while the
// sprite holds an object.
struct Sprite_GCProxy : QBDeletedWhenFreed {
    explicit Sprite_GCProxy(CSprite* sprite);
    bool Mark(uint32_t* bitmap, int32_t bitCount) override;
    void Detach();

    CSprite* sprite;
};

enum SpriteType : int32_t { SPRITE_BITMAP = 0, SPRITE_VECTOR = 1, SPRITE_SKELETON = 2 };
enum SpriteBBoxMode : int32_t { SPRITE_BBOX_AUTOMATIC = 0, SPRITE_BBOX_FULL = 1, SPRITE_BBOX_MANUAL = 2 };
enum SpriteMaskShape : int32_t {
    SPRITE_SHAPE_PRECISE = 0,
    SPRITE_SHAPE_RECTANGLE = 1,
    SPRITE_SHAPE_ELLIPSE = 2,
    SPRITE_SHAPE_DIAMOND = 3,
};
constexpr int32_t kSpriteSkeletonFrames = 0x7FFFFFFF;

struct SpriteRect {
    float left, top, right, bottom;
};

// Corners top-left, top-right, bottom-right, bottom-left.
struct SpriteQuad {
    float x[4], y[4];
};

// A tileset's mask: rows of (width + 7) / 8 bytes; data null when the tileset has none.
struct SpriteTileMask {
    const uint8_t* data;
    int32_t width, height;
};

// An instance as the precise tests see it: where it stands and how it is drawn.
struct SpritePose {
    int32_t frame;
    SpriteRect bbox;  // the instance's box in the room
    float x, y, xscale, yscale, angle;
};

// The page pixels behind an entry, when something can read them back. Fills w x h RGBA8
// pixels (alpha in the top byte); false when the page is missing or not ready. A page of
// another format sets *format to its name.
using SpritePageReader = bool (*)(int32_t texture, int x, int y, int w, int h, uint32_t* out, const char** format);
void Sprite_SetPageReader(SpritePageReader reader);

class CSprite {
public:
    CSprite();
    // A sprite whose frame entries take their room from entries (a loaded chunk's arena).
    explicit CSprite(std::pmr::memory_resource* entries);
    virtual ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    void Clear();
    // Attaches (by reference) or, with null, detaches the nine-slice settings. Without the
    // collector the sprite owns its object and deletes the one it lets go.
    void SetNineSlice(CNineSliceData* settings);

    // The entry of a frame (wrapped) or null; textures only when the sprite has no entries.
    const TexturePageEntry* GetFrameEntry(int32_t frame) const;
    // The box around a frame's visible pixels, in frame pixels; zeros for a frame outside the sprite.
    SpriteRect GetFrameBounds(int32_t frame) const;
    int32_t GetFrameTextureId(int32_t frame) const;

    // ---- Masks and boxes ----
    int32_t MaskRowBytes() const { return (m_width + 7) / 8; }
    size_t MaskBytes() const { return size_t(MaskRowBytes()) * size_t(m_height > 0 ? m_height : 0); }
    const uint8_t* GetMaskData(int32_t frame) const;
    // True when the pixel is solid or there is no mask; a pixel outside the frame is never solid.
    bool MaskBit(int32_t x, int32_t y, const uint8_t* mask) const {
        if (!mask) return true;
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
        return (mask[size_t(y) * size_t(MaskRowBytes()) + size_t(x >> 3)] & (0x80 >> (x & 7))) != 0;
    }
    void ComputeCullRadius();
    void ComputeBBox();
    void SetCollisionMask(bool separate, int32_t mode, SpriteRect box, int32_t shape, int32_t tolerance);
    void CreateMasks();
    // The frame's pixels read back from its page; null when they cannot be.
    std::unique_ptr<CBitmap32> GenerateBitmapDataForFrame(int32_t frame) const;
    // The box around an instance at the origin under these scales (compatibility: inclusive edges).
    SpriteRect ComputeScaledBBox(float xscale, float yscale, bool compatibility) const;

    // ---- Precise collision (epsilon: the runtime's comparison epsilon) ----
    bool PreciseCollision(const SpritePose& self, const CSprite* other, const SpritePose& them, float epsilon) const;
    bool PreciseCollisionCompat(const SpritePose& self, const CSprite* other, const SpritePose& them,
                                float epsilon) const;
    // Shape tests: positions already rounded by the caller.
    bool CollisionPoint(const SpritePose& self, float px, float py) const;
    bool CollisionRectangle(const SpritePose& self, SpriteRect rect) const;
    bool CollisionEllipse(const SpritePose& self, SpriteRect rect) const;
    bool CollisionLine(const SpritePose& self, float x1, float y1, float x2, float y2) const;
    // Against one tilemap cell; image: the matching corners in the tileset image.
    bool CollisionTile(const SpritePose& self, const SpriteQuad& cell, const SpriteQuad& image,
                       const SpriteTileMask& mask, float epsilon) const;
    static bool TileCollisionRectangle(const SpriteTileMask& mask, const SpriteQuad& cell, const SpriteQuad& image,
                                       SpriteRect rect);
    static bool TileCollisionEllipse(const SpriteTileMask& mask, const SpriteQuad& cell, const SpriteQuad& image,
                                     SpriteRect rect);
    static bool TileCollisionLine(const SpriteTileMask& mask, const SpriteQuad& cell, const SpriteQuad& image,
                                  float x1, float y1, float x2, float y2);
    static bool CellRectCollisionEllipse(const SpriteQuad& cell, SpriteRect rect);
    static bool CellRectCollisionLine(const SpriteQuad& cell, float x1, float y1, float x2, float y2);

    // ---- Drawing (angles in degrees; colour -1 or 0xFFFFFF: white) ----
    void Draw(float subimg, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
              float alpha) const;
    void DrawSimple(float subimg, float x, float y) const;
    void DrawInstance(CInstance* instance) const;
    void DrawInstanceSimple(CInstance* instance) const;
    void DrawStretched(int32_t frame, float x, float y, float width, float height, uint32_t colour, float alpha) const;
    void DrawTiled(int32_t frame, float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float left,
                   float top, float width, float height, uint32_t colour, float alpha) const;
    void DrawPart(int32_t frame, float left, float top, float width, float height, float x, float y, float xscale,
                  float yscale, uint32_t colour, float alpha) const;
    void DrawGeneral(int32_t frame, float left, float top, float width, float height, float x, float y, float xscale,
                     float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) const;
    void DrawPos(int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                 uint32_t colour, float alpha) const;

    // ---- Fields ----
    std::vector<std::vector<uint8_t>> m_generatedMasks;  // one per frame, owned
    std::vector<std::unique_ptr<CBitmap32>> m_frameBitmaps;
    std::vector<int32_t> m_frameTextures;  // -1: a freed slot
    std::pmr::vector<TexturePageEntry> m_frameEntries;  // a loaded sprite's in its chunk's arena
    bool m_hasFrameEntries = false;
    bool m_entriesOwned = false;  // made at run time, not from the game data
    bool m_pageTexturesResolved = false;  // frame entries name texture ids, not page indices
    const uint8_t* m_chunkMasks = nullptr;  // inside the game data
    const char* m_name = nullptr;            // the table's copy; a loaded sprite's lies in the game data
    CNineSliceData* m_nineSlice = nullptr;
    Sprite_GCProxy* m_proxy = nullptr;
    std::unique_ptr<VectorSpriteData> m_vector;  // vector sprites: shapes and frames
    std::unique_ptr<CSkeletonSpriteData> m_skeleton;  // skeleton sprites: the skeleton and its atlas
    int32_t m_bboxMode = SPRITE_BBOX_AUTOMATIC;
    SpriteRect m_bbox{0, 0, 0, 0};
    int32_t m_frameCount = 0;
    int32_t m_width = 1, m_height = 1;
    int32_t m_originX = 0, m_originY = 0;
    int32_t m_cullRadius = 0;
    int32_t m_index = 0;
    int32_t m_chunkMaskCount = 0;
    float m_playbackSpeed = 30.0f;
    int32_t m_speedType = 0;
    std::shared_ptr<void> m_frameSequence;  // its frame-timing sequence (a sequence object); null: none
    int32_t m_type = SPRITE_BITMAP;
    bool m_loadedFromData = false;
    int32_t m_collisionKind = 1;
    bool m_transparent = true;
    bool m_smooth = false;
    bool m_preload = true;
    bool m_separateMasks = true;
    bool m_skeletonComplete = false;

private:
    // The instance draws past their view test, kept out of line so that a culled draw stays short.
    [[gnu::noinline]] void DrawInstanceShown(CInstance* instance) const;
    [[gnu::noinline]] void DrawInstanceSimpleShown(CInstance* instance) const;
    // The instance draws whose view test needs more than their line holds (the world matrix or
    // the view to be looked at again): the whole test, then the draw when it may show.
    [[gnu::noinline]] void DrawInstanceTested(CInstance* instance, float radius, bool simple) const;
};
