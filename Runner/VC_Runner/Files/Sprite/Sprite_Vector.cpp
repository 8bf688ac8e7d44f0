// Reading the vector payload. The block's counts and sizes are checked against the bytes left
// before anything is allocated, and point indices against their point counts, so a damaged block
// is refused (or its bad triangles dropped) instead of being read past its end.
#include "Sprite_Vector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <zlib.h>

#include "Graphics_Texture.h"
#include "Image_Decode.h"
#include "Sprite_Class.h"

namespace {

// Turns a vector payload into a VectorSpriteData and attaches it to the sprite.
// Sprite_LoadVectorData walks the block front to back through one WordReader: header and JPEG
// tables, shape list, frame table, mask runs. Nothing is found by offset, so a record that
// consumes a word too many or too few misreads what follows. The reader keeps its first error and
// hands out zeros from then on, which lets callers test Ok() at a few points. Bitmaps and gradient
// ramps become textures during the load, and VectorSpriteData frees them. The sprite is written
// after the whole block has been read without error.
class WordReader {
public:
    // A null block counts as size 0, so the first read fails instead of touching the pointer.
    WordReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    size_t Left() const { return size_ - at_; }
    // Later failures are often consequences of the first, so the first reason is the one kept for
    // the caller.
    void Fail(const char* why) {
        if (error_.empty()) error_ = why;
    }

    // After an error this returns 0 and stays where it is, so a count read late is 0 and loops
    // over it do nothing.
    uint32_t U32() {
        if (!Ok() || Left() < 4) {
            Fail("the block ends inside a record");
            return 0;
        }
        uint32_t v;
        std::memcpy(&v, data_ + at_, 4);
        at_ += 4;
        return v;
    }
    int32_t I32() { return int32_t(U32()); }
    float F32() {
        const uint32_t w = U32();
        float f;
        std::memcpy(&f, &w, 4);
        return f;
    }
    // An index takes a whole word in the block, of which the low 16 bits are kept.
    uint16_t Index() { return uint16_t(U32() & 0xFFFFu); }

    // count elements of wordsEach words still fit in the block.
    bool Fits(uint64_t count, uint64_t wordsEach, const char* what) {
        if (!Ok()) return false;
        // The product is taken in 64 bits: 0x40000000 elements of 4 words would wrap to 0 in 32
        // bits and pass. For elements of varying length the callers give the smallest size, and
        // the nested readers check again.
        if (count * wordsEach * 4 > Left() || count > (uint64_t(1) << 30)) {
            Fail(what);
            return false;
        }
        return true;
    }
    // n bytes, then padding to whole words; null when they do not fit.
    const uint8_t* Bytes(uint64_t n, const char* what) {
        // Rounds up to a multiple of 4, so 5 bytes consume 8 and the next word starts on a word
        // boundary of the block. The result points into the caller's block; nothing is copied.
        const uint64_t padded = (n + 3) & ~uint64_t(3);
        if (!Ok() || padded > Left()) {
            Fail(what);
            return nullptr;
        }
        const uint8_t* p = data_ + at_;
        at_ += size_t(padded);
        return p;
    }

private:
    const uint8_t* data_;
    size_t size_, at_ = 0;
    std::string error_;
};

// Nine words are stored row by row. The last three do not enter the affine form but must still be
// consumed to stay in step.
VectorAffine ReadMatrix(WordReader& r) {
    float w[9];
    for (float& v : w) v = r.F32();
    VectorAffine m;
    m.a = w[0], m.c = w[1], m.tx = w[2];
    m.b = w[3], m.d = w[4], m.ty = w[5];
    return m;
}

// The vector is sized before the reads, so the caller must have passed count through Fits first.
void ReadPoints(WordReader& r, uint32_t count, std::vector<float>* out) {
    out->resize(size_t(count) * 2);
    for (float& v : *out) v = r.F32();
}
void ReadIndices(WordReader& r, uint32_t count, uint32_t each, std::vector<uint16_t>* out) {
    out->resize(size_t(count) * each);
    for (uint16_t& v : *out) v = r.Index();
}

// Keeps the groups of `each` indices that all lie below limit; the number dropped.
uint32_t KeepValid(std::vector<uint16_t>* v, uint32_t each, size_t limit) {
    // Compacts in place, which works because kept never passes i. With limit 4, the triples 0 1 2,
    // 0 1 9, 2 1 0 lose the middle one, the last moves down to position 3, and the result is 1.
    size_t kept = 0;
    uint32_t dropped = 0;
    for (size_t i = 0; i + each <= v->size(); i += each) {
        bool ok = true;
        for (uint32_t k = 0; k < each; ++k) ok = ok && (*v)[i + k] < limit;
        if (!ok) {
            ++dropped;
            continue;
        }
        for (uint32_t k = 0; k < each; ++k) (*v)[kept + k] = (*v)[i + k];
        kept += each;
    }
    v->resize(kept);
    return dropped;
}

// Reads one sub-shape and then filters its index lists, so the drawing code can index points
// without testing. Fringe indices address a point and a normal alike, hence the smaller count as
// their limit: with 10 points and 8 normals the edge (7, 8) is dropped.
bool ReadSubShape(WordReader& r, uint32_t version, VectorSubShape& s, uint32_t* dropped) {
    // The header has 8 words; version 5 adds the two fill fringe counts and version 6 the two line
    // fringe counts.
    if (!r.Fits(1, version >= 6 ? 12 : version >= 5 ? 10 : 8, "a sub-shape header runs past the block")) return false;
    s.word0 = r.U32();
    s.fillStyle = r.I32();
    s.lineColour = r.I32();
    const uint32_t P = r.U32(), E = r.U32(), T = r.U32(), LP = r.U32(), LT = r.U32();
    uint32_t FFE = 0, FFN = 0, LFE = 0, LFN = 0;
    if (version >= 5) FFE = r.U32(), FFN = r.U32();
    if (version >= 6) LFE = r.U32(), LFN = r.U32();
    // The lists follow each other in the order read below, so one sum in 64 bits covers them
    // before the first allocation.
    const uint64_t words = uint64_t(P) * 2 + uint64_t(E) * 2 + uint64_t(T) * 3 + uint64_t(LP) * 2 + uint64_t(LT) * 3 +
                           uint64_t(FFE) * 2 + uint64_t(FFN) * 2 + uint64_t(LFE) * 2 + uint64_t(LFN) * 2;
    if (!r.Fits(words, 1, "a sub-shape's counts exceed the block")) return false;
    ReadPoints(r, P, &s.fillPoints);
    ReadIndices(r, E, 2, &s.edges);
    ReadIndices(r, T, 3, &s.fillTriangles);
    ReadPoints(r, LP, &s.linePoints);
    ReadIndices(r, LT, 3, &s.lineTriangles);
    ReadIndices(r, FFE, 2, &s.fillFringeEdges);
    ReadPoints(r, FFN, &s.fillFringeNormals);
    ReadIndices(r, LFE, 2, &s.lineFringeEdges);
    ReadPoints(r, LFN, &s.lineFringeNormals);
    *dropped += KeepValid(&s.fillTriangles, 3, P);
    *dropped += KeepValid(&s.lineTriangles, 3, LP);
    *dropped += KeepValid(&s.fillFringeEdges, 2, std::min(P, FFN));
    *dropped += KeepValid(&s.lineFringeEdges, 2, std::min(LP, LFN));
    return r.Ok();
}

bool ReadFill(WordReader& r, uint32_t version, const VectorShapeEntry* before, size_t beforeCount,
              VectorFillStyle& f) {
    f.kind = r.I32();
    switch (f.kind) {
        case VECTOR_FILL_SOLID:
            f.colour = r.U32();
            break;
        case VECTOR_FILL_GRADIENT: {
            f.gradientType = r.I32();
            // From version 8 a gradient can name a frame entry that holds its ramp. With -1,
            // MakeRamp builds the texture after the shape list has been read.
            f.entryIndex = version >= 8 ? r.I32() : -1;
            f.matrix = ReadMatrix(r);
            const uint32_t stops = r.U32();
            // Each stop takes two words, ratio and colour.
            if (!r.Fits(stops, 2, "a gradient's stop count exceeds the block")) return false;
            f.stops.resize(stops);
            for (VectorGradientStop& s : f.stops) s.ratio = std::min<uint32_t>(r.U32(), 255), s.colour = r.U32();
            break;
        }
        case VECTOR_FILL_BITMAP: {
            f.bitmapMode = r.I32();
            const int32_t id = r.I32();
            f.matrix = ReadMatrix(r);
            // Only bitmaps defined earlier in the list can be named.
            for (size_t i = 0; i < beforeCount; ++i)
                if (before[i].kind == VECTOR_ENTRY_BITMAP && before[i].id == id) {
                    // The id is turned into a list position, the first match winning. Without a
                    // match bitmapIndex stays -1 and FillTexture refuses the fill.
                    f.bitmapIndex = int32_t(i);
                    break;
                }
            break;
        }
        default:
            // An unknown kind consumes no words beyond the kind itself and is later skipped by the
            // drawing code.
            f.kind = VECTOR_FILL_NONE;
            break;
    }
    return r.Ok();
}

bool ReadShape(WordReader& r, uint32_t version, const VectorShapeEntry* before, size_t beforeCount,
               VectorShapeEntry& e, uint32_t* dropped) {
    for (float& b : e.bounds) b = r.F32();
    const uint32_t groups = r.U32();
    if (!r.Fits(groups, 3, "a shape's group count exceeds the block")) return false;
    e.groups.resize(groups);
    for (VectorStyleGroup& g : e.groups) {
        const uint32_t FS = r.U32(), LC = r.U32(), SS = r.U32();
        // Each fill, colour and sub-shape takes at least one word, so this bounds the three
        // resizes below; the nested readers check the true sizes.
        if (!r.Fits(uint64_t(FS) + LC + SS, 1, "a style group's counts exceed the block")) return false;
        g.fills.resize(FS);
        for (VectorFillStyle& f : g.fills)
            if (!ReadFill(r, version, before, beforeCount, f)) return false;
        g.lineColours.resize(LC);
        for (uint32_t& c : g.lineColours) c = r.U32();
        g.subShapes.resize(SS);
        for (VectorSubShape& s : g.subShapes)
            if (!ReadSubShape(r, version, s, dropped)) return false;
    }
    return r.Ok();
}

bool ReadBitmap(WordReader& r, uint32_t version, const uint8_t* tables, size_t tablesSize, VectorShapeEntry& e) {
    e.format = r.I32();
    e.width = r.I32();
    e.height = r.I32();
    if (version >= 8) {
        // From version 8 the pixels live in a frame entry of the sprite, and the record ends here.
        e.entryIndex = r.I32();
        return r.Ok();
    }
    const uint32_t s1 = r.U32(), s2 = r.U32(), s3 = r.U32();
    if (!r.Ok()) return false;
    // The three parts lie back to back with padding after the last one alone: sizes 5, 2 and 0
    // take 8 bytes.
    const uint64_t total = uint64_t(s1) + s2 + s3;
    const uint8_t* p = r.Bytes(total, "a bitmap's data runs past the block");
    if (!p) return false;
    // A bitmap that cannot be decoded does not fail the load; its texture stays -1.
    VectorBitmap_Decode(e, p, s1, p + s1, s2, p + s1 + s2, s3, tables, tablesSize);
    return true;
}

// Builds the ramp texture for gradients without a frame entry: a 256 x 1 strip for type 0, a 64 x
// 64 disc for type 1. Other types keep rampTexture at -1.
void MakeRamp(VectorFillStyle& f) {
    if (f.kind != VECTOR_FILL_GRADIENT || f.entryIndex >= 0) return;
    if (f.gradientType == 0) {
        std::vector<uint32_t> px(256);
        for (int i = 0; i < 256; ++i) px[size_t(i)] = VectorGradient_ColourAt(f, i);
        f.rampTexture = GR_Texture_CreateFromPixels(reinterpret_cast<const uint8_t*>(px.data()), 256, 1);
    } else if (f.gradientType == 1) {
        std::vector<uint32_t> px(64 * 64);
        for (int y = -31; y <= 32; ++y)
            for (int x = -31; x <= 32; ++x) {
                // The centre is texel (31, 31), and a distance of 31 is position 255. At x = 16, y
                // = 0 the position is 131; the corner (32, 32) gives about 372, which
                // VectorGradient_ColourAt clamps to 255.
                const float p = std::sqrt(float(x * x + y * y)) / 31.0f * 255.0f;
                px[size_t(y + 31) * 64 + size_t(x + 31)] = VectorGradient_ColourAt(f, int32_t(p));
            }
        f.rampTexture = GR_Texture_CreateFromPixels(reinterpret_cast<const uint8_t*>(px.data()), 64, 64);
    }
}

// The negated test also turns NaN into 0, and the cap keeps the conversion within int range, since
// converting a larger float is undefined. 37.9 becomes 37.
int32_t TruncatedSize(float v) {
    if (!(v > 0)) return 0;
    return v >= 1048576.0f ? 1048576 : int32_t(v);
}

}  // namespace

// Textures are plain ids with -1 for none, so they have to be released by hand. This also runs
// when a load fails halfway.
VectorSpriteData::~VectorSpriteData() {
    for (VectorShapeEntry& e : shapes) {
        if (e.texture >= 0) GR_Texture_FreeGPU(e.texture);
        for (VectorStyleGroup& g : e.groups)
            for (VectorFillStyle& f : g.fills)
                if (f.rampTexture >= 0) GR_Texture_FreeGPU(f.rampTexture);
    }
}

uint32_t VectorGradient_ColourAt(const VectorFillStyle& g, int32_t p) {
    if (g.stops.empty()) return 0;
    p = std::clamp(p, 0, 255);
    if (uint32_t(p) < g.stops[0].ratio) return g.stops[0].colour;
    size_t i = 0;
    while (i < g.stops.size() && g.stops[i].ratio < uint32_t(p)) ++i;
    if (i == g.stops.size()) return g.stops.back().colour;
    if (i == 0) return g.stops[0].colour;
    // Stop i is the first with a ratio of at least p and the one before it lies below p, so c is
    // greater than d here.
    const int32_t d = int32_t(g.stops[i - 1].ratio), c = int32_t(g.stops[i].ratio);
    const uint32_t f = g.stops[i - 1].colour, to = g.stops[i].colour;
    // The weight of the upper stop in 256ths, 256 when p sits exactly on it. With stops at 0 and
    // 255, p = 128 gives 32768 / 255 = 128, and a channel going from 0 to 255 becomes 127.
    const int32_t e = c == d ? 0 : ((p - d) << 8) / (c - d);
    uint32_t out = 0;
    for (int k = 0; k < 32; k += 8) {
        const int32_t a = int32_t((to >> k) & 0xFF), b = int32_t((f >> k) & 0xFF);
        // Both halves round down, so two equal channels of 255 at weight 128 give 127 + 127 = 254.
        // The sum cannot pass 255, so no channel spills into the next.
        out |= uint32_t(((e * a) >> 8) + (((256 - e) * b) >> 8)) << k;
    }
    return out;
}

bool Sprite_LoadVectorData(CSprite* sprite, const uint8_t* data, size_t size, int32_t originX, int32_t originY,
                           std::string* error) {
    if (!sprite || !data) {
        if (error) *error = "no vector block";
        return false;
    }
    auto v = std::make_unique<VectorSpriteData>();
    WordReader r(data, size);
    const uint32_t header = r.U32();
    uint32_t tablesSize = header;
    // A set top bit means a version word follows and the low 31 bits are the table size:
    // 0x80000010 then 8 is version 8 with 16 table bytes. Without it the version stays at its
    // default of 4.
    if (header & 0x80000000u) {
        v->version = r.U32();
        tablesSize = header & 0x7FFFFFFFu;
    }
    const uint8_t* tables = r.Bytes(tablesSize, "the JPEG tables run past the block");
    const uint32_t entries = r.U32();
    // The list is sized once and not resized afterwards, so the pointer to earlier entries given
    // to ReadShape stays valid.
    if (r.Fits(entries, 2, "the shape list is longer than the block")) v->shapes.resize(entries);
    for (size_t i = 0; i < v->shapes.size() && r.Ok(); ++i) {
        VectorShapeEntry& e = v->shapes[i];
        e.kind = r.I32();
        e.id = r.I32();
        if (e.kind == VECTOR_ENTRY_SHAPE) {
            // Bitmap fills see the entries before this one only.
            if (!ReadShape(r, v->version, v->shapes.data(), i, e, &v->droppedIndices)) break;
        } else if (e.kind == VECTOR_ENTRY_BITMAP) {
            if (!ReadBitmap(r, v->version, tables, tables ? tablesSize : 0, e)) break;
        }
    }
    for (VectorShapeEntry& e : v->shapes)
        for (VectorStyleGroup& g : e.groups)
            for (VectorFillStyle& f : g.fills) MakeRamp(f);

    // The frame table.
    r.U32();
    const uint32_t frameCount = r.U32();
    // The four edges come as left, right, top, bottom in twentieths of a pixel: 640 becomes 32.
    v->left = r.F32() * kVectorScale, v->right = r.F32() * kVectorScale;
    v->top = r.F32() * kVectorScale, v->bottom = r.F32() * kVectorScale;
    const uint32_t maskCount = r.U32();
    v->maskWidth = r.I32();
    v->maskHeight = r.I32();
    if (r.Fits(frameCount, 5, "the frame count exceeds the block")) v->frames.resize(frameCount);
    for (VectorFrame& f : v->frames) {
        const uint32_t items = r.U32();
        f.left = r.F32() * kVectorScale, f.right = r.F32() * kVectorScale;
        f.top = r.F32() * kVectorScale, f.bottom = r.F32() * kVectorScale;
        // An item is 25 words: 4 for kind, shape and depths, 8 for colour, 4 extra and 9 for the
        // matrix.
        if (!r.Fits(items, 25, "a frame's item count exceeds the block")) break;
        f.items.resize(items);
        for (VectorItem& it : f.items) {
            it.kind = r.I32(), it.shape = r.I32(), it.depth = r.I32(), it.clipDepth = r.I32();
            int32_t w[8];
            for (int32_t& x : w) x = r.I32();
            // Swaps the first and third colour channels of the block into the r, g, b, a order of
            // VectorItem: 10, 20, 30, 40 is stored as 30, 20, 10, 40.
            const int order[4] = {2, 1, 0, 3};
            for (int k = 0; k < 4; ++k) it.multiply[k] = w[order[k]], it.add[k] = w[4 + order[k]];
            std::copy(it.add, it.add + 4, it.fringeAdd);
            it.fringeAdd[0] = 0;
            for (float& x : it.extra) x = r.F32() * kVectorScale;
            it.matrix = ReadMatrix(r);
        }
    }
    // These pointers lead into the caller's block and are used up before this function returns.
    std::vector<const uint8_t*> runs;
    std::vector<size_t> runSizes;
    if (r.Fits(maskCount, 1, "the mask count exceeds the block")) {
        if (maskCount > 0 && (v->maskWidth <= 0 || v->maskHeight <= 0 || v->maskWidth > kImageMaxSide ||
                              v->maskHeight > kImageMaxSide))
            r.Fail("the mask size is out of range");
        for (uint32_t m = 0; m < maskCount && r.Ok(); ++m) {
            const uint32_t n = r.U32();
            const uint8_t* p = r.Bytes(n, "a mask block runs past the block");
            if (p) runs.push_back(p), runSizes.push_back(n);
        }
    }
    // Nothing has been written to the sprite so far, so a failure leaves it as it was, and
    // destroying v frees the textures already made.
    if (!r.Ok()) {
        if (error) *error = r.Error();
        return false;
    }

    CSprite& s = *sprite;
    if (maskCount > 0) {
        s.m_width = v->maskWidth;
        s.m_height = v->maskHeight;
        if (!s.m_loadedFromData) s.m_collisionKind = 1;
    } else {
        s.m_width = TruncatedSize(v->right);
        s.m_height = TruncatedSize(v->bottom);
        if (!s.m_loadedFromData) s.m_collisionKind = 0;
    }
    // Needs the size and collision kind set just above, because the masks are laid out from them.
    Sprite_MasksFromRuns(sprite, runs, runSizes);
    if (!s.m_loadedFromData) {
        s.m_bboxMode = SPRITE_BBOX_AUTOMATIC;
        s.m_preload = true;
    }
    if (!s.m_loadedFromData || s.m_collisionKind == 1) {
        s.m_bbox = {v->left, v->top, v->right, v->bottom};
        s.m_originX = originX;
        s.m_originY = originY;
    }
    s.m_frameCount = int32_t(v->frames.size());
    s.m_transparent = true;
    // The radius is the distance from the origin to the farthest corner of the box: a 30 x 40 box
    // with its origin at a corner gives 50. It must follow the box and origin updates above.
    double radius = 0;
    const double xs[2] = {s.m_bbox.left, s.m_bbox.right}, ys[2] = {s.m_bbox.top, s.m_bbox.bottom};
    for (double x : xs)
        for (double y : ys) radius = std::max(radius, std::hypot(x - s.m_originX, y - s.m_originY));
    s.m_cullRadius = std::isfinite(radius) && radius < 1e9 ? int32_t(radius) : 1000000000;
    // The move empties v, so reads through it have to come earlier.
    s.m_vector = std::move(v);
    return true;
}

bool Sprite_VectorPayloadHook(CSprite* sprite, const uint8_t* data, size_t size) {
    return Sprite_LoadVectorData(sprite, data, size, sprite->m_originX, sprite->m_originY);
}

// Old masks are cleared before the other tests, so a sprite that is not precise, or that has no
// runs, ends up with none.
void Sprite_MasksFromRuns(CSprite* sprite, const std::vector<const uint8_t*>& runs, const std::vector<size_t>& sizes) {
    if (!sprite) return;
    CSprite& s = *sprite;
    s.m_generatedMasks.clear();
    if (s.m_collisionKind != 1 || runs.empty() || runs.size() != sizes.size()) return;
    const int32_t w = s.m_width, h = s.m_height;
    if (w <= 0 || h <= 0) return;
    const size_t rowBytes = size_t(s.MaskRowBytes());
    s.m_generatedMasks.assign(runs.size(), std::vector<uint8_t>(s.MaskBytes(), 0));
    for (size_t f = 0; f < runs.size(); ++f) {
        std::vector<uint8_t>& mask = s.m_generatedMasks[f];
        const uint8_t* run = runs[f];
        const uint8_t* end = run + sizes[f];
        // Kept outside the row loops because a run may continue into the next row: with a width of
        // 10, a run of 12 fills one row and two pixels more.
        int32_t runLeft = 0;
        bool bit = false;
        // Exactly w bits per row; bits after the data's end stay clear.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                if (runLeft == 0) {
                    if (run >= end) break;
                    // 0x83 means four set pixels: bit 7 is the value and 3 + 1 the length.
                    bit = (*run & 0x80) != 0;
                    runLeft = (*run & 0x7F) + 1;
                    ++run;
                }
                // The leftmost pixel is the highest bit, so x = 10 sets 0x20 in the row's second
                // byte.
                if (bit) mask[size_t(y) * rowBytes + size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
                --runLeft;
            }
    }
}

namespace {

// RGBA pixels to a texture on the bitmap record.
void StorePixels(VectorShapeEntry& bitmap, const uint8_t* rgba, int w, int h) {
    // The record takes the decoded size along with the texture, since FillTexture divides by it.
    // On failure the record is left untouched.
    const int32_t id = GR_Texture_CreateFromPixels(rgba, w, h);
    if (id < 0) return;
    bitmap.texture = id;
    bitmap.width = w;
    bitmap.height = h;
}

// Raw formats take their size from the block, so it is bounded here before it enters a size
// product.
bool SaneSize(int32_t w, int32_t h) { return w > 0 && h > 0 && w <= kImageMaxSide && h <= kImageMaxSide; }

void DecodeJPEG(VectorShapeEntry& bitmap, const uint8_t* data, size_t size, const uint8_t* alpha, size_t alphaSize) {
    if (size > 0x7FFFFFFF) return;
    int w = 0, h = 0;
    unsigned char* px = ReadJPEG(data, int(size), &w, &h);
    if (!px) return;
    if (alpha) {
        std::vector<uint8_t> plane(size_t(w) * size_t(h));
        // uncompress gets the plane's capacity in out and replaces it with the length written. A
        // plane that is too long or damaged leaves the image's own alpha, and a short one changes
        // the first out pixels.
        uLongf out = uLongf(plane.size());
        if (uncompress(plane.data(), &out, alpha, uLong(alphaSize)) == Z_OK)
            for (size_t i = 0; i < size_t(out); ++i) px[i * 4 + 3] = plane[i];
    }
    StorePixels(bitmap, px, w, h);
    ReadJPEG_Free(px);
}

}  // namespace

void VectorBitmap_Decode(VectorShapeEntry& bitmap, const uint8_t* b1, size_t s1, const uint8_t* b2, size_t s2,
                         const uint8_t* b3, size_t s3, const uint8_t* tables, size_t tablesSize) {
    switch (bitmap.format) {
        case 0: {
            // Format 0 keeps its JPEG tables once for the whole sprite, so they are put in front
            // of the image data to form one stream.
            std::vector<uint8_t> whole(tables, tables + tablesSize);
            whole.insert(whole.end(), b1, b1 + s1);
            DecodeJPEG(bitmap, whole.data(), whole.size(), nullptr, 0);
            break;
        }
        case 1:
            DecodeJPEG(bitmap, b1, s1, nullptr, 0);
            break;
        case 2:
            DecodeJPEG(bitmap, b1, s1, b2, s2);
            break;
        case 3: {
            if (s1 > 0x7FFFFFFF) return;
            int w = 0, h = 0;
            if (unsigned char* px = ReadPNG(b1, int(s1), &w, &h, false)) StorePixels(bitmap, px, w, h);
            ReadPNG_Release();
            break;
        }
        case 4: {
            if (s1 > 0x7FFFFFFF) return;
            int w = 0, h = 0;
            if (unsigned char* px = ReadGIF(b1, int(s1), &w, &h, false)) {
                StorePixels(bitmap, px, w, h);
                ReadGIF_Free(px);
            }
            break;
        }
        case 5:
        case 8: {
            const int32_t w = bitmap.width, h = bitmap.height;
            if (!SaneSize(w, h)) return;
            // Index rows are padded to 4 bytes: a width of 5 has a stride of 8.
            const size_t stride = (size_t(w) + 3) & ~size_t(3);
            if (s1 < stride * size_t(h)) return;
            std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 0);
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    // A palette entry is four bytes in b, g, r, a order, so index 2 starts at byte
                    // 8.
                    const size_t c = size_t(b1[size_t(y) * stride + size_t(x)]) * 4;
                    if (c + 4 > s3) continue;  // an index past the palette stays clear
                    uint8_t* o = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
                    o[0] = b3[c + 2], o[1] = b3[c + 1], o[2] = b3[c], o[3] = b3[c + 3];
                }
            StorePixels(bitmap, px.data(), w, h);
            break;
        }
        case 6:
        case 7:
        case 9: {
            const int32_t w = bitmap.width, h = bitmap.height;
            if (!SaneSize(w, h) || s1 < size_t(w) * size_t(h) * 4) return;
            std::vector<uint8_t> px(b1, b1 + size_t(w) * size_t(h) * 4);
            // The block stores blue first, while the texture pixels are RGBA.
            for (size_t i = 0; i < px.size(); i += 4) std::swap(px[i], px[i + 2]);
            StorePixels(bitmap, px.data(), w, h);
            break;
        }
        default:
            break;
    }
}
