/*
 * Keeps a sprite's frames, as bitmaps, textures, page entries or a vector or skeleton payload, and
 * derives from them the bounding box, collision masks and cull radius. SetCollisionMask settles
 * the box first and then draws the masks, because the ellipse and diamond are fitted to that box.
 * ComputeBBox works from the bitmaps or, where there are none, from copies rebuilt through the
 * installed page reader. Nine-slice settings may be shared between sprites and with scripts, so
 * they are counted, and a proxy object makes them visible to the garbage collector.
 */
#include "Sprite_Class.h"

#include "Code_GC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Graphics_Bitmap32.h"
#include "Hash.h"
#include "Sprite_Vector.h"

namespace {

// While this is null, GenerateBitmapDataForFrame returns nothing and ComputeBBox can't measure
// frames that exist only on a texture page.
SpritePageReader s_pageReader = nullptr;

unsigned Alpha(uint32_t pixel) { return pixel >> 24; }

// The frame bitmap's pixel, transparent outside the bitmap.
uint32_t PixelAt(const CBitmap32& b, int x, int y) {
    if (!b.IsValid() || x < 0 || y < 0 || x >= b.GetWidth() || y >= b.GetHeight()) return 0;
    int size = 0;
    return b.GetData(&size)[size_t(y) * size_t(b.GetWidth()) + size_t(x)];
}

// The leftmost pixel is the highest bit of its byte: x = 10 goes to byte 1 of the row, bit 0x80 >>
// 2 = 0x20.
void SetBit(uint8_t* mask, int32_t rowBytes, int x, int y) { mask[size_t(y) * rowBytes + (x >> 3)] |= uint8_t(0x80 >> (x & 7)); }

}  // namespace

uint32_t Hash_String(const char* text) { return text ? MurmurHash3_32(text, std::strlen(text), 0) : 0; }

// Two null pointers are equal, but null differs from every real string, the empty one included.
bool String_Equal(const char* a, const char* b) {
    if (!a || !b) return a == b;
    return std::strcmp(a, b) == 0;
}

// The second fmod is there for negative input: -1 with n = 4 gives -1, then 3, and -4 gives 0,
// then 4, which it brings back to 0. A range of zero or less returns the value as it came.
float Math_WrapFloat(float a, float n) {
    if (n <= 0 || (a >= 0 && a < n)) return a;
    return std::fmod(std::fmod(a, n) + n, n);
}

void Sprite_SetPageReader(SpritePageReader reader) { s_pageReader = reader; }

CSprite::CSprite() = default;
CSprite::CSprite(std::pmr::memory_resource* entries) : m_frameEntries(entries) {}
CSprite::~CSprite() { Clear(); }

void CSprite::Clear() {
    m_skeletonComplete = false;
    m_frameEntries.clear();
    m_hasFrameEntries = false;
    m_entriesOwned = false;
    m_frameBitmaps.clear();
    // Goes through the setter so that the share count drops and the proxy leaves the collector's
    // roots; the destructor relies on this to leave no proxy pointing at a dead sprite.
    SetNineSlice(nullptr);
    m_vector.reset();
    m_skeleton.reset();
    m_frameTextures.clear();
    m_frameCount = 0;
    m_bbox = {0, 0, 0, 0};
    m_width = m_height = 1;
    m_originX = m_originY = 0;
    m_transparent = true;
    m_smooth = false;
    m_preload = true;
    m_bboxMode = SPRITE_BBOX_AUTOMATIC;
    m_collisionKind = 1;
    m_generatedMasks.clear();
    m_name = nullptr;
    m_index = 0;
    m_type = SPRITE_BITMAP;
}

// The proxy is a root, so whatever its Mark reaches stays alive for as long as the sprite keeps it
// attached.
Sprite_GCProxy::Sprite_GCProxy(CSprite* owner) : sprite(owner) {
    m_kind = kObjectKindSpriteProxy;
    Register();
    GCRoots_Add(this);
}

bool Sprite_GCProxy::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QBObjectBase::Mark(bitmap, bitCount)) return false;
    if (sprite && sprite->m_nineSlice) GC_QueueMark(sprite->m_nineSlice, false);
    return true;
}

// The proxy isn't deleted here, as it is registered with the collector. With sprite cleared, a
// Mark that still reaches it never reads the sprite.
void Sprite_GCProxy::Detach() {
    sprite = nullptr;
    GCRoots_Remove(this);
}

void CSprite::SetNineSlice(CNineSliceData* settings) {
    CNineSliceData* old = m_nineSlice;
    // Setting the same object again must not count it twice. Null over null still goes on if a
    // proxy is left, so that it gets detached.
    if (old == settings && (settings || !m_proxy)) return;
    const bool collector = g_GCRoots != nullptr;
    m_nineSlice = settings;
    // The count is of sprites, not of script references: with two sprites sharing the settings it
    // is 2, and only the second one to let go brings it to 0.
    if (settings && settings != old) ++settings->m_sprites;
    // An object the collector has seen (through this sprite's proxy) stays the collector's: a
    // script may still hold it. Without the collector the last sprite to let go deletes it.
    if (old && old != settings && --old->m_sprites == 0 && !m_proxy && !collector) delete old;
    if (settings && collector) {
        if (!m_proxy) m_proxy = new Sprite_GCProxy(this);
        // The collector may already have visited the proxy in a mark under way; the barrier tells
        // it of the new reference, which it could otherwise miss.
        GC_WriteBarrier(m_proxy, settings);
    } else if (!settings && m_proxy) {
        m_proxy->Detach();
        m_proxy = nullptr;
    }
}

// Wraps the frame number around the number of entries, so out-of-range frames still find one;
// GetFrameBounds instead answers them with an empty box.
const TexturePageEntry* CSprite::GetFrameEntry(int32_t frame) const {
    if (m_type == SPRITE_VECTOR || m_frameCount <= 0 || !m_hasFrameEntries || m_frameEntries.empty()) return nullptr;
    return &m_frameEntries[size_t(Sprite_WrapFrame(frame, int32_t(m_frameEntries.size())))];
}

SpriteRect CSprite::GetFrameBounds(int32_t frame) const {
    if (frame < 0 || frame >= m_frameCount) return {0, 0, 0, 0};
    if (m_type == SPRITE_VECTOR) {
        if (!m_vector || size_t(frame) >= m_vector->frames.size()) return {0, 0, 0, 0};
        const VectorFrame& f = m_vector->frames[size_t(frame)];
        return {f.left, f.top, f.right, f.bottom};
    }
    if (m_hasFrameEntries) {
        if (size_t(frame) >= m_frameEntries.size()) return {0, 0, 0, 0};
        const TexturePageEntry& e = m_frameEntries[size_t(frame)];
        return {float(e.xOffset), float(e.yOffset), float(e.xOffset + e.width), float(e.yOffset + e.height)};
    }
    if (size_t(frame) >= m_frameBitmaps.size() || !m_frameBitmaps[size_t(frame)]) return {0, 0, 0, 0};
    const CBitmap32::BBox b = m_frameBitmaps[size_t(frame)]->ComputeBBox();
    return {b.left, b.top, b.right, b.bottom};
}

int32_t CSprite::GetFrameTextureId(int32_t frame) const {
    // With page entries present the answer is -1 even if textures are listed, as they are after an
    // asynchronous load; the texture is then named by the entry.
    if (m_type == SPRITE_VECTOR || m_frameCount <= 0 || m_hasFrameEntries || m_frameTextures.empty()) return -1;
    return m_frameTextures[size_t(Sprite_WrapFrame(frame, int32_t(m_frameTextures.size())))];
}

// ---- Masks ---------------------------------------------------------------------------------

const uint8_t* CSprite::GetMaskData(int32_t frame) const {
    // Generated masks take precedence over the chunk's. An empty one yields null.
    if (!m_generatedMasks.empty()) {
        const auto& mask = m_generatedMasks[m_separateMasks ? size_t(Sprite_WrapFrame(frame, int32_t(m_generatedMasks.size()))) : 0];
        return mask.empty() ? nullptr : mask.data();
    }
    if (!m_chunkMasks || m_chunkMaskCount <= 0) return nullptr;
    if (!m_separateMasks) return m_chunkMasks;
    // The chunk's masks lie end to end, so frame 2 starts 2 * MaskBytes() bytes in.
    return m_chunkMasks + size_t(Sprite_WrapFrame(frame, m_chunkMaskCount)) * MaskBytes();
}

void CSprite::ComputeCullRadius() {
    // The farthest corner from the origin: the longer reach along each axis. Unsigned: two
    // squares of far-off origins overflow a signed sum.
    auto reach = [](int32_t side, int32_t origin) {
        // Width 30 with origin 10 reaches max(10, 20) = 20. An origin outside the sprite works
        // too: side 10 with origin -5 reaches 15. The 64-bit operands keep the subtraction and abs
        // from overflowing.
        return uint64_t(std::max(std::abs(int64_t(origin)), std::abs(int64_t(side) - origin)));
    };
    const uint64_t dx = reach(m_width, m_originX), dy = reach(m_height, m_originY);
    const float root = std::sqrt(float(dx * dx + dy * dy));
    // Rounded up in integers, with one range check: a root past 2^23 is already whole.
    if (!(root < 2.0e9f)) {
        // Converting a float beyond the int32_t range is undefined, so huge radii stop at the
        // maximum.
        m_cullRadius = INT32_MAX;
        return;
    }
    const int32_t whole = int32_t(root);
    // The comparison adds 1 when a fraction was cut off: 25.5 becomes 26, while 25 stays 25.
    // Rounding down could cull a sprite whose corner is still in view.
    m_cullRadius = whole + (float(whole) < root);
}

void CSprite::ComputeBBox() {
    // Done before the early returns, because the radius depends on size and origin and is needed
    // in manual mode too.
    ComputeCullRadius();
    if (m_bboxMode == SPRITE_BBOX_MANUAL) return;
    if (!m_transparent || m_bboxMode == SPRITE_BBOX_FULL) m_bbox = {0, 0, float(m_width - 1), float(m_height - 1)};
    if (m_frameCount == 0) m_bbox = {0, 0, 0, 0};
    if (m_type == SPRITE_VECTOR) return;  // the vector payload brings its own bounds
    if (m_bboxMode != SPRITE_BBOX_AUTOMATIC || m_type != SPRITE_BITMAP) return;
    // Owns the rebuilt bitmaps and has to outlive the block below, since frames may point at it
    // until the end.
    std::vector<std::unique_ptr<CBitmap32>> made;
    const auto* frames = &m_frameBitmaps;
    if (frames->empty()) {
        for (int32_t f = 0; f < m_frameCount; ++f) {
            auto bitmap = GenerateBitmapDataForFrame(f);
            if (!bitmap) break;
            made.push_back(std::move(bitmap));
        }
        frames = &made;
    }
    // Nothing to measure: the box keeps the value it had.
    if (frames->empty()) return;
    // Starts turned inside out so that the first bitmap sets every edge; frames visible in columns
    // 3 to 10 and 5 to 14 together give 3 to 14.
    SpriteRect box{float(m_width - 1), float(m_height - 1), 0, 0};
    for (const auto& bitmap : *frames) {
        if (!bitmap) continue;
        CBitmap32::BBox b = bitmap->ComputeBBox();
        box.left = std::min(box.left, b.left);
        box.top = std::min(box.top, b.top);
        box.right = std::max(box.right, b.right);
        box.bottom = std::max(box.bottom, b.bottom);
    }
    m_bbox = box;
}

void CSprite::SetCollisionMask(bool separate, int32_t mode, SpriteRect box, int32_t shape, int32_t tolerance) {
    if (m_type == SPRITE_VECTOR) return;
    m_generatedMasks.clear();
    // Entries the sprite doesn't own are not rewritten, and its box stays too. The generated masks
    // are already gone by now, so GetMaskData falls back to the chunk's.
    if (m_hasFrameEntries && !m_entriesOwned) return;
    m_bboxMode = mode;
    const float maxX = float(m_width - 1), maxY = float(m_height - 1);
    if (mode == SPRITE_BBOX_FULL) {
        m_bbox = {0, 0, maxX, maxY};
    } else if (mode == SPRITE_BBOX_MANUAL) {
        // Keeps the box inside the frame: on a sprite 64 wide, a right edge of 100 becomes 63.
        m_bbox = {std::clamp(box.left, 0.0f, maxX), std::clamp(box.top, 0.0f, maxY), std::clamp(box.right, 0.0f, maxX),
                  std::clamp(box.bottom, 0.0f, maxY)};
    } else {
        // r stays at -1 if no pixel's alpha exceeds the tolerance, which is how the empty case is
        // recognised afterwards.
        int l = m_width, t = m_height, r = -1, b = -1;
        for (const auto& bitmap : m_frameBitmaps) {
            if (!bitmap || !bitmap->IsValid()) continue;
            for (int y = 0; y < bitmap->GetHeight(); ++y)
                for (int x = 0; x < bitmap->GetWidth(); ++x)
                    if (int(Alpha(PixelAt(*bitmap, x, y))) > tolerance) {
                        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
                    }
        }
        m_bbox = r < 0 ? SpriteRect{0, 0, 0, 0} : SpriteRect{float(l), float(t), float(r), float(b)};
        if (m_entriesOwned) {
            for (size_t f = 0; f < m_frameEntries.size() && f < m_frameBitmaps.size(); ++f) {
                const CBitmap32* bitmap = m_frameBitmaps[f].get();
                TexturePageEntry& e = m_frameEntries[f];
                // A missing bitmap gets an inverted box, so the test below treats it like a frame
                // with nothing visible.
                CBitmap32::BBox px = bitmap ? bitmap->ComputeBBox() : CBitmap32::BBox{1, 1, 0, 0};
                if (px.right < px.left || px.bottom < px.top) {
                    e.xOffset = e.yOffset = 0;
                    e.cropWidth = e.cropHeight = 1;
                    continue;
                }
                const auto cl = uint16_t(px.left), ct = uint16_t(px.top);
                e.x = uint16_t(e.x + cl);
                e.y = uint16_t(e.y + ct);
                e.xOffset = cl;
                e.yOffset = ct;
                // The edges are inclusive: columns 3 to 10 are 10 - 3 + 1 = 8 pixels.
                e.width = e.cropWidth = uint16_t(px.right - px.left + 1);
                e.height = e.cropHeight = uint16_t(px.bottom - px.top + 1);
            }
        }
    }
    if (shape == SPRITE_SHAPE_RECTANGLE || m_frameCount <= 0) return;
    const int32_t rowBytes = MaskRowBytes();
    // One mask per frame that has something to build from: a frame without a bitmap (its pixels
    // live only on a texture) gets no precise mask, so the box decides for it; the drawn shapes
    // need no pixels, and one mask serves every frame.
    const size_t available = shape == SPRITE_SHAPE_PRECISE ? m_frameBitmaps.size() : std::max<size_t>(m_frameBitmaps.size(), 1);
    // Four frames with two bitmaps give two precise masks; an ellipse on a sprite without bitmaps
    // gives max(0, 1) = 1.
    const size_t frames = std::min(size_t(m_frameCount), available);
    if (frames == 0) return;
    m_generatedMasks.assign(frames, std::vector<uint8_t>(MaskBytes(), 0));
    for (size_t f = 0; f < frames; ++f) {
        uint8_t* mask = m_generatedMasks[f].data();
        const CBitmap32* bitmap = f < m_frameBitmaps.size() ? m_frameBitmaps[f].get() : nullptr;
        if (shape == SPRITE_SHAPE_PRECISE) {
            if (bitmap)
                for (int y = 0; y < m_height; ++y)
                    for (int x = 0; x < m_width; ++x)
                        if (Alpha(PixelAt(*bitmap, x, y)) != 0) SetBit(mask, rowBytes, x, y);
        } else if (shape == SPRITE_SHAPE_ELLIPSE || shape == SPRITE_SHAPE_DIAMOND) {
            const float cx = (m_bbox.left + m_bbox.right) / 2, cy = (m_bbox.top + m_bbox.bottom) / 2;
            // The extra half pixel reaches the outer edge of the border pixels: columns 0 to 9
            // have centre 4.5 and radius 5, so column 0 lies at -0.9, inside. A box one pixel wide
            // gets radius 0.5 instead of 0 and is still filled.
            const float rx = cx - m_bbox.left + 0.5f, ry = cy - m_bbox.top + 0.5f;
            if (rx > 0 && ry > 0)
                for (int y = int(m_bbox.top); y <= int(m_bbox.bottom); ++y)
                    for (int x = int(m_bbox.left); x <= int(m_bbox.right); ++x) {
                        const float u = (x - cx) / rx, v = (y - cy) / ry;
                        const bool in = shape == SPRITE_SHAPE_ELLIPSE ? u * u + v * v < 1
                                                                      : std::fabs(u) + std::fabs(v) < 1;
                        if (in) SetBit(mask, rowBytes, x, y);
                    }
        }
        if (!separate && f > 0)
            for (size_t i = 0; i < m_generatedMasks[f].size(); ++i) m_generatedMasks[f][i] |= m_generatedMasks[0][i];
    }
}

void CSprite::CreateMasks() {
    m_generatedMasks.clear();
    if (m_collisionKind != 1 || !m_transparent || m_frameCount == 0 || m_type != SPRITE_BITMAP ||
        m_frameBitmaps.empty() || (m_hasFrameEntries && !m_entriesOwned))
        return;
    const int32_t rowBytes = MaskRowBytes();
    m_generatedMasks.assign(m_frameBitmaps.size(), std::vector<uint8_t>(MaskBytes(), 0));
    for (size_t f = 0; f < m_frameBitmaps.size(); ++f) {
        // A missing bitmap keeps its blank mask, so mask numbers go on matching frame numbers.
        if (!m_frameBitmaps[f]) continue;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (Alpha(PixelAt(*m_frameBitmaps[f], x, y)) != 0) SetBit(m_generatedMasks[f].data(), rowBytes, x, y);
    }
}

std::unique_ptr<CBitmap32> CSprite::GenerateBitmapDataForFrame(int32_t frame) const {
    if (m_type == SPRITE_VECTOR || frame < 0 || frame >= m_frameCount || !m_hasFrameEntries ||
        size_t(frame) >= m_frameEntries.size() || !s_pageReader)
        return nullptr;
    const TexturePageEntry& e = m_frameEntries[size_t(frame)];
    const int w = e.width, h = e.height;
    if (w <= 0 || h <= 0 || e.cropWidth == 0 || e.cropHeight == 0) return nullptr;
    std::vector<uint32_t> source(size_t(w) * size_t(h));
    const char* format = nullptr;
    if (!s_pageReader(e.texture, e.x, e.y, w, h, source.data(), &format)) return nullptr;
    // The entry's size on the page may differ from its crop size. With width 50, crop width 100
    // and frame width 64, sx is 2, the bitmap is max(100, 128) = 128 wide and an x offset of 5
    // becomes 10.
    const float sx = float(e.cropWidth) / float(w), sy = float(e.cropHeight) / float(h);
    const int bw = std::max<int>(e.cropWidth, int(float(e.frameWidth) * sx));
    const int bh = std::max<int>(e.cropHeight, int(float(e.frameHeight) * sy));
    auto bitmap = std::make_unique<CBitmap32>(bw, bh, 0);
    int size = 0;
    uint32_t* out = bitmap->GetData(&size);
    std::fill(out, out + size / 4, 0u);
    int dx = int(float(e.xOffset) * sx), dy = int(float(e.yOffset) * sy);
    // Truncation or a large offset could push the crop past the edge; it is moved back so the copy
    // stays inside the bitmap. The result isn't negative, as the bitmap is at least as wide as the
    // crop.
    if (dx + e.cropWidth > bw) dx = bw - e.cropWidth;
    if (dy + e.cropHeight > bh) dy = bh - e.cropHeight;
    // The step in the source per output pixel: at sx = 2 it is 0.5, so columns 0, 0, 1, 1 and so
    // on are read, nearest pixel without blending.
    const float stepY = sy > 0 ? 1.0f / sy : 1.0f, stepX = sx > 0 ? 1.0f / sx : 1.0f;
    float fy = float(e.yOffset) * sy;
    fy -= std::floor(fy);
    for (int i = 0; i < e.cropHeight; ++i, fy += stepY) {
        // The starting fraction and rounding can carry the last steps beyond the source, hence the
        // limit.
        const int row = std::min(int(fy), h - 1);
        float fx = float(e.xOffset) * sx;
        fx -= std::floor(fx);
        for (int j = 0; j < e.cropWidth; ++j, fx += stepX) {
            const int col = std::min(int(fx), w - 1);
            out[size_t(dy + i) * size_t(bw) + size_t(dx + j)] = source[size_t(row) * size_t(w) + size_t(col)];
        }
    }
    return bitmap;
}

// ---- Scaled box ------------------------------------------------------------------------------

namespace {

// A frame column (or row) moved as the nine-slice drawing stretches the frame's slices.
float NineSliceMap(float x, float size, float scale, float a, float b) {
    // With size 64, scale 2 and borders of 16, the extent is 128 and the middle 96: x = 10 stays
    // 10, x = 32 becomes 16 / 32 * 96 + 16 = 64, and x = 60 becomes 12 + 16 + 96 = 124.
    const float extent = size * scale;
    float first, middle;
    if (a > extent) {
        // Too small even for the first border: it takes the whole extent and the final min cuts
        // everything else to it.
        first = extent;
        middle = 0;
    } else {
        first = a;
        middle = extent < a + b ? 0 : extent - (a + b);
    }
    float mapped;
    if (x <= a) mapped = x;
    else if (x >= size - b) mapped = x - (size - b) + first + middle;
    else mapped = (size - b - a) != 0 ? (x - a) / (size - b - a) * middle + first : first;
    return std::min(mapped, extent);
}

}  // namespace

SpriteRect CSprite::ComputeScaledBBox(float xscale, float yscale, bool compatibility) const {
    const float e = compatibility ? 1.0f : 0.0f;
    // The stored box is inclusive, so 1 is added to get outer edges that scale properly: columns 2
    // to 9 become 2 to 10, and with origin 4 and scale 2 they span -4 to 12.
    const float L = m_bbox.left, T = m_bbox.top, R = m_bbox.right + 1, B = m_bbox.bottom + 1;
    const float ax = std::fabs(xscale), ay = std::fabs(yscale);
    SpriteRect r;
    if (!m_nineSlice || !m_nineSlice->enabled) {
        r = {(L - m_originX) * ax, (T - m_originY) * ay, (R - m_originX) * ax, (B - m_originY) * ay};
    } else {
        if (L == 0 && T == 0 && std::trunc(R) == std::trunc(m_width - 1 + e) &&
            std::trunc(B) == std::trunc(m_height - 1 + e)) {
            r = {0, 0, R * ax, B * ay};
        } else {
            const CNineSliceData& n = *m_nineSlice;
            r.left = NineSliceMap(L, float(m_width), ax, float(n.left), float(n.right));
            r.right = NineSliceMap(R, float(m_width), ax, float(n.left), float(n.right));
            r.top = NineSliceMap(T, float(m_height), ay, float(n.top), float(n.bottom));
            r.bottom = NineSliceMap(B, float(m_height), ay, float(n.top), float(n.bottom));
        }
        // The slice map measures from the frame's corner, so the origin comes off here, scaled
        // plainly rather than through the slices.
        r.left -= m_originX * ax;
        r.right -= m_originX * ax;
        r.top -= m_originY * ay;
        r.bottom -= m_originY * ay;
    }
    if (xscale < 0) r.left = -r.left, r.right = -r.right;
    if (yscale < 0) r.top = -r.top, r.bottom = -r.bottom;
    // Mirroring reverses the edges: -4 to 12 turns into 4 to -12 and is put back in order as -12
    // to 4.
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    // Has to follow the swap, so that compatibility mode shortens the final right and bottom
    // edges: -12 to 4 becomes -12 to 3.
    r.right -= e;
    r.bottom -= e;
    return r;
}
