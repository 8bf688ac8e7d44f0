// Nine-slice drawing. The all-stretch case is computed on every draw without allocating; tiled
// slices are built once into the settings' cache and replayed while the draw stays the same.
#include "Sprite_NineSlice.h"

#include <algorithm>
#include <cmath>

#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Main.h"
#include "Console.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_DrawState.h"
#include "Graphics_Texture.h"

namespace {

constexpr float kNineSliceDegToRad = 3.1415927f / 180.0f;
// The batch takes at most this many vertices in one request.
constexpr int32_t kReplayChunkVertices = (0x4000 / 3) * 3;

float Clamp(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }
float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }
float Magnitude(float v) { return std::isfinite(v) ? std::fabs(v) : 0.0f; }

// P0 P1 P2, P2 P3 P0 (corners top-left, top-right, bottom-right, bottom-left); each triangle's
// corners reversed when one axis is mirrored, so front faces stay front faces.
void WriteQuad(NineSliceVertex* v, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
               float sx, float sy) {
    const NineSliceVertex p[4] = {
        {x0 * sx, y0 * sy, u0, v0}, {x1 * sx, y0 * sy, u1, v0}, {x1 * sx, y1 * sy, u1, v1}, {x0 * sx, y1 * sy, u0, v1}};
    static constexpr int kNormal[6] = {0, 1, 2, 2, 3, 0};
    static constexpr int kFlipped[6] = {2, 1, 0, 0, 3, 2};
    const int* order = (sx < 0) != (sy < 0) ? kFlipped : kNormal;
    for (int i = 0; i < 6; ++i) v[i] = p[order[i]];
}

void PushQuad(std::vector<NineSliceVertex>& out, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
              float v1, float sx, float sy) {
    const size_t at = out.size();
    out.resize(at + 6);
    WriteQuad(out.data() + at, x0, y0, x1, y1, u0, v0, u1, v1, sx, sy);
}

// One row or column of tiles along an axis: target span [p0, p1] showing source [s0, s1] (s1 < s0
// for a mirrored tile).
struct Span {
    float p0, p1, s0, s1;
};

// The tiles of one slice along one axis: source [S0, S0 + size] repeated from T0 up to T1, each
// tile cut at T1 and at the trimmed image's edges.
bool TileSpans(float S0, float size, float T0, float T1, float crop0, float crop1, int64_t count, bool mirrorOdd,
               std::vector<Span>* out) {
    out->clear();
    const float S1 = S0 + size;
    for (int64_t k = 0; k < count; ++k) {
        const float start = T0 + float(k) * size;
        const float extent = std::min(size, T1 - start);
        if (!(extent > 0)) break;
        const bool mirrored = mirrorOdd && (k & 1);
        float lo = mirrored ? S1 - crop1 : crop0 - S0;
        float hi = mirrored ? S1 - crop0 : crop1 - S0;
        lo = std::max(lo, 0.0f);
        hi = std::min(hi, extent);
        if (!(hi > lo)) continue;
        out->push_back({start + lo, start + hi, mirrored ? S1 - lo : S0 + lo, mirrored ? S1 - hi : S0 + hi});
    }
    return true;
}

int64_t TileCount(float target, float size) {
    const double n = std::ceil(double(target) / double(size));
    return n > double(kNineSliceMaxTiles) ? kNineSliceMaxTiles + 1 : int64_t(n);
}

struct Rect {
    float x0, y0, x1, y1;
};

// A slice stretched: S cut to the trimmed image, T cut in the same proportion.
void PushStretched(std::vector<NineSliceVertex>& out, const NineSliceSource& src, Rect S, Rect T, float sx, float sy) {
    const Rect c{std::max(S.x0, src.cropLeft), std::max(S.y0, src.cropTop), std::min(S.x1, src.cropRight),
                 std::min(S.y1, src.cropBottom)};
    if (!(c.x1 > c.x0) || !(c.y1 > c.y0)) return;
    const float kx = (T.x1 - T.x0) / (S.x1 - S.x0), ky = (T.y1 - T.y0) / (S.y1 - S.y0);
    PushQuad(out, T.x0 + (c.x0 - S.x0) * kx, T.y0 + (c.y0 - S.y0) * ky, T.x0 + (c.x1 - S.x0) * kx,
             T.y0 + (c.y1 - S.y0) * ky, src.U(c.x0), src.V(c.y0), src.U(c.x1), src.V(c.y1), sx, sy);
}

void PushSlice(std::vector<NineSliceVertex>& out, const NineSliceSource& src, int32_t mode, Rect S, Rect T, float sx,
               float sy) {
    const float sw = S.x1 - S.x0, sh = S.y1 - S.y0;
    if (mode == NINESLICE_HIDE || !(sw > 0) || !(sh > 0)) return;
    if (S.x1 <= src.cropLeft || S.x0 >= src.cropRight || S.y1 <= src.cropTop || S.y0 >= src.cropBottom) return;
    if (!(T.x1 > T.x0) || !(T.y1 > T.y0)) return;
    if (mode != NINESLICE_REPEAT && mode != NINESLICE_MIRROR && mode != NINESLICE_ONCE) {
        PushStretched(out, src, S, T, sx, sy);
        return;
    }
    const int64_t n = mode == NINESLICE_ONCE ? 1 : TileCount(T.x1 - T.x0, sw);
    const int64_t m = mode == NINESLICE_ONCE ? 1 : TileCount(T.y1 - T.y0, sh);
    if (n * m > kNineSliceMaxTiles) {
        PushStretched(out, src, S, T, sx, sy);
        return;
    }
    std::vector<Span> cols, rows;
    const bool mirror = mode == NINESLICE_MIRROR;
    TileSpans(S.x0, sw, T.x0, T.x1, src.cropLeft, src.cropRight, n, mirror, &cols);
    TileSpans(S.y0, sh, T.y0, T.y1, src.cropTop, src.cropBottom, m, mirror, &rows);
    out.reserve(out.size() + cols.size() * rows.size() * 6);
    for (const Span& r : rows)
        for (const Span& c : cols)
            PushQuad(out, c.p0, r.p0, c.p1, r.p1, src.U(c.s0), src.V(r.s0), src.U(c.s1), src.V(r.s1), sx, sy);
}

// The mode of slice (column, row); corners always stretch.
int32_t SliceMode(const NineSliceSettings& nine, int col, int row) {
    if (col == 1 && row == 1) return nine.tileModes[4];
    if (col == 0 && row == 1) return nine.tileModes[0];
    if (col == 1 && row == 0) return nine.tileModes[1];
    if (col == 2 && row == 1) return nine.tileModes[2];
    if (col == 1 && row == 2) return nine.tileModes[3];
    return NINESLICE_STRETCH;
}

// The frame's texture and where the frame lies on it; false when it cannot be drawn now.
bool FrameSource(const CSprite* sprite, int32_t frame, GRTexture** texture, NineSliceSource* src) {
    const float W = float(sprite->m_width), H = float(sprite->m_height);
    if (sprite->m_hasFrameEntries) {
        const TexturePageEntry* e = sprite->GetFrameEntry(frame);
        if (!e) return false;
        TextureRecord* r = GR_Texture_Get(e->texture, false, false, false, true);
        if (!r || !r->gpuTexture) return false;
        *texture = r->gpuTexture;
        const float tw = r->inverseWidth > 0 ? 1.0f / r->inverseWidth : 0.0f;
        const float th = r->inverseHeight > 0 ? 1.0f / r->inverseHeight : 0.0f;
        *src = NineSlice_SourceOf(*e, W, H, tw, th);
        return true;
    }
    TextureRecord* r = GR_Texture_Get(sprite->GetFrameTextureId(frame), false, false, false, true);
    if (!r || !r->gpuTexture) return false;
    *texture = r->gpuTexture;
    // The whole texture stands for the frame.
    *src = NineSliceSource{W, H, 0, 0, W, H, 0, 0, 1.0f / W, 1.0f / H};
    return true;
}

// Moves (and turns) the geometry to its place; writes batch vertices.
void Place(const NineSliceVertex* in, TexVertex* out, int32_t n, float x, float y, float ox, float oy, float angle,
           uint32_t colour) {
    const float z = GR_Depth;
    if (angle == 0.0f) {
        for (int32_t i = 0; i < n; ++i) out[i] = {in[i].u, in[i].v, colour, in[i].x - ox + x, in[i].y - oy + y, z};
        return;
    }
    const float a = angle * kNineSliceDegToRad, s = std::sin(a), k = std::cos(a);
    for (int32_t i = 0; i < n; ++i) {
        const float px = in[i].x - ox, py = in[i].y - oy;
        out[i] = {in[i].u, in[i].v, colour, x + px * k + py * s, y - px * s + py * k, z};
    }
}

}  // namespace

NineSliceSource NineSlice_SourceOf(const TexturePageEntry& e, float frameWidth, float frameHeight, float textureWidth,
                                   float textureHeight) {
    NineSliceSource s;
    s.width = frameWidth;
    s.height = frameHeight;
    s.cropLeft = float(e.xOffset);
    s.cropTop = float(e.yOffset);
    s.cropRight = float(e.xOffset + e.cropWidth);
    s.cropBottom = float(e.yOffset + e.cropHeight);
    // Page pixels per frame pixel: the entry may be stored scaled on its page.
    const float rx = e.cropWidth > 0 ? float(e.width) / float(e.cropWidth) : 0.0f;
    const float ry = e.cropHeight > 0 ? float(e.height) / float(e.cropHeight) : 0.0f;
    s.u0 = textureWidth > 0 ? float(e.x) / textureWidth : 0.0f;
    s.v0 = textureHeight > 0 ? float(e.y) / textureHeight : 0.0f;
    s.du = textureWidth > 0 ? rx / textureWidth : 0.0f;
    s.dv = textureHeight > 0 ? ry / textureHeight : 0.0f;
    return s;
}

NineSliceAxis NineSlice_Fit(float target, int32_t nearBorder, int32_t farBorder, float size) {
    const float A = Magnitude(target);
    const float W = std::max(size, 0.0f);
    const float L = Clamp(float(nearBorder), 0, W);
    const float R = Clamp(float(farBorder), 0, W - L);
    float fittedL = L, fittedR = R, t2;
    if (L > A) {
        fittedL = A, fittedR = 0, t2 = A;
    } else if (L + R > A) {
        fittedR = A - L, t2 = L;
    } else {
        t2 = A - R;
    }
    NineSliceAxis axis;
    axis.b[0] = 0, axis.b[1] = fittedL, axis.b[2] = W - R, axis.b[3] = W - R + fittedR;
    axis.t[0] = 0, axis.t[1] = fittedL, axis.t[2] = t2, axis.t[3] = t2 + fittedR;
    return axis;
}

float NineSliceAxis::Map(float s) const {
    if (s <= b[1]) return s;
    if (s <= b[2]) return b[2] > b[1] ? t[1] + (s - b[1]) * (t[2] - t[1]) / (b[2] - b[1]) : t[1];
    return t[2] + (s - b[2]);
}

void NineSlice_BuildDirect(const NineSliceSettings& nine, const NineSliceSource& src, float targetWidth,
                           float targetHeight, NineSliceVertex out[54]) {
    const NineSliceAxis ax = NineSlice_Fit(targetWidth, nine.left, nine.right, src.width);
    const NineSliceAxis ay = NineSlice_Fit(targetHeight, nine.top, nine.bottom, src.height);
    // Boundaries cut to the trimmed image, so transparent margins make no area.
    float bx[4], by[4], tx[4], ty[4];
    for (int i = 0; i < 4; ++i) {
        bx[i] = Clamp(ax.b[i], src.cropLeft, std::max(src.cropLeft, src.cropRight));
        by[i] = Clamp(ay.b[i], src.cropTop, std::max(src.cropTop, src.cropBottom));
        tx[i] = ax.Map(bx[i]);
        ty[i] = ay.Map(by[i]);
    }
    const float sx = Sign(targetWidth), sy = Sign(targetHeight);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            WriteQuad(out + (row * 3 + col) * 6, tx[col], ty[row], tx[col + 1], ty[row + 1], src.U(bx[col]),
                      src.V(by[row]), src.U(bx[col + 1]), src.V(by[row + 1]), sx, sy);
}

void NineSlice_BuildCache(NineSliceSettings& nine, const NineSliceSource& src, float targetWidth, float targetHeight,
                          int32_t frame, int32_t sprite, float originX, float originY) {
    nine.cacheWidth = targetWidth;
    nine.cacheHeight = targetHeight;
    nine.cacheSprite = sprite;
    nine.cacheFrame = frame;
    nine.changed = false;
    nine.cache.clear();
    const float sx = Sign(targetWidth), sy = Sign(targetHeight);
    nine.cacheOriginX = src.width > 0 ? Magnitude(targetWidth) / src.width * originX * sx : 0.0f;
    nine.cacheOriginY = src.height > 0 ? Magnitude(targetHeight) / src.height * originY * sy : 0.0f;
    const NineSliceAxis ax = NineSlice_Fit(targetWidth, nine.left, nine.right, src.width);
    const NineSliceAxis ay = NineSlice_Fit(targetHeight, nine.top, nine.bottom, src.height);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            PushSlice(nine.cache, src, SliceMode(nine, col, row),
                      Rect{ax.b[col], ay.b[row], ax.b[col + 1], ay.b[row + 1]},
                      Rect{ax.t[col], ay.t[row], ax.t[col + 1], ay.t[row + 1]}, sx, sy);
}

bool NineSlice_CacheMatches(const NineSliceSettings& nine, float targetWidth, float targetHeight, int32_t frame,
                            int32_t sprite) {
    return !nine.changed && nine.cacheWidth == targetWidth && nine.cacheHeight == targetHeight &&
           nine.cacheFrame == frame && nine.cacheSprite == sprite;
}

void NineSlice_Draw(NineSliceSettings& nine, const CSprite* sprite, float x, float y, float targetWidth,
                    float targetHeight, float angle, uint32_t colour, float alpha, int32_t frame, bool ignoreOrigin) {
    if (!sprite || sprite->m_type != SPRITE_BITMAP || sprite->m_frameCount <= 0) return;
    if (sprite->m_width <= 0 || sprite->m_height <= 0) return;
    frame = Sprite_WrapFrame(frame, sprite->m_frameCount);
    GRTexture* texture = nullptr;
    NineSliceSource src;
    if (!FrameSource(sprite, frame, &texture, &src)) return;
    const uint32_t word = Colour_AlphaTruncated(alpha) | (colour & 0xFFFFFFu);

    if (nine.AllStretched()) {
        NineSliceVertex geometry[54];
        NineSlice_BuildDirect(nine, src, targetWidth, targetHeight, geometry);
        float ox = 0, oy = 0;
        if (!ignoreOrigin) {
            ox = Magnitude(targetWidth) / src.width * float(sprite->m_originX) * Sign(targetWidth);
            oy = Magnitude(targetHeight) / src.height * float(sprite->m_originY) * Sign(targetHeight);
        }
        auto* v = static_cast<TexVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, texture, VF_TEXTURED, 54));
        if (v) Place(geometry, v, 54, x, y, ox, oy, angle, word);
        return;
    }
    if (!NineSlice_CacheMatches(nine, targetWidth, targetHeight, frame, sprite->m_index))
        NineSlice_BuildCache(nine, src, targetWidth, targetHeight, frame, sprite->m_index, float(sprite->m_originX),
                             float(sprite->m_originY));
    const float ox = ignoreOrigin ? 0.0f : nine.cacheOriginX, oy = ignoreOrigin ? 0.0f : nine.cacheOriginY;
    const int32_t total = int32_t(nine.cache.size());
    for (int32_t at = 0; at < total; at += kReplayChunkVertices) {
        const int32_t n = std::min(kReplayChunkVertices, total - at);
        auto* v = static_cast<TexVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, texture, VF_TEXTURED, n));
        if (!v) return;
        Place(nine.cache.data() + at, v, n, x, y, ox, oy, angle, word);
    }
}

// ---- The tilemode property ----

namespace {
bool NineSliceIndexOk(int64_t index) {
    if (uint64_t(index) <= 4) return true;
    Error_Report("trying to access index %d from an array with %d elements", int32_t(index), 5);
    return false;
}
}  // namespace

void NineSlice_SetTileModes(NineSliceSettings& nine, const RValue* value) {
    if (!value || RValue_Kind(value) != KIND_ARRAY) return;
    const RValueArray* a = value->arr;
    if (!a || (RValueArray_Length(a) > 0 && !a->items)) return Error_Report("Invalid array passed to tilemode property");
    if (RValueArray_Length(a) < 5)
        return Error_Report("Array passed to tilemode property is too small - should have %d elements", 5);
    int32_t modes[5];
    for (int i = 0; i < 5; ++i) {
        modes[i] = RValue_AsInt32(&a->items[i]);
        if (uint32_t(modes[i]) > NINESLICE_HIDE) {
            g_DebugConsole->Output(
                "Invalid mode (%d) passed to tilemode property in nineslice, defaulting to stretch mode\n", modes[i]);
            modes[i] = NINESLICE_STRETCH;
        }
    }
    std::copy(modes, modes + 5, nine.tileModes);
    nine.MarkChanged();
}

bool NineSlice_GetTileMode(const NineSliceSettings& nine, int64_t index, int32_t* mode) {
    if (!NineSliceIndexOk(index)) return false;
    *mode = nine.tileModes[index];
    return true;
}

void NineSlice_SetTileMode(NineSliceSettings& nine, int64_t index, int32_t mode) {
    if (!NineSliceIndexOk(index)) return;
    nine.tileModes[index] = mode;
    nine.MarkChanged();
}

// ---- The "NineSlice" script object ----

namespace {

QBObjectBase* s_nineSlicePrototype = nullptr;

NineSliceSettings* SettingsOf(QBObjectBase* self) {
    return self && self->m_kind == kObjectKindNineSlice ? static_cast<CNineSliceData*>(self) : nullptr;
}
int64_t IndexArg(RValue** args, int at) { return args && args[at] ? RValue_ToInt64(args[at]) : PROPERTY_NO_INDEX; }

// A border or the enabled flag takes no index.
bool Unindexed(int64_t index) {
    if (index == PROPERTY_NO_INDEX) return true;
    Error_Report("trying to index a property which is not an array");
    return false;
}

template <int32_t NineSliceSettings::*Field>
void GetBorder(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    NineSliceSettings* nine = SettingsOf(self);
    if (nine && Unindexed(IndexArg(args, 0))) RValue_SetReal(result, nine->*Field);
}
template <int32_t NineSliceSettings::*Field>
void SetBorder(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    NineSliceSettings* nine = SettingsOf(self);
    if (!nine || !Unindexed(IndexArg(args, 1))) return;
    nine->*Field = RValue_AsInt32(args[0]);
    nine->MarkChanged();
}

void GetEnabled(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    NineSliceSettings* nine = SettingsOf(self);
    if (nine && Unindexed(IndexArg(args, 0))) RValue_SetReal(result, nine->enabled ? 1 : 0);
}
// Switching nine slices on or off leaves the geometry cache valid.
void SetEnabled(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    NineSliceSettings* nine = SettingsOf(self);
    if (nine && Unindexed(IndexArg(args, 1))) nine->enabled = RValue_AsBool(args[0]);
}

void GetTileMode(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    NineSliceSettings* nine = SettingsOf(self);
    if (!nine) return;
    const int64_t index = IndexArg(args, 0);
    if (index != PROPERTY_NO_INDEX) {
        int32_t mode;
        if (NineSlice_GetTileMode(*nine, index, &mode)) RValue_SetReal(result, mode);
        return;
    }
    RValue_Free(result);
    RValue_InitUndefined(result);
    for (int32_t i = 4; i >= 0; --i) RValue_ArrayStoreReal(result, i, nine->tileModes[i]);  // grows once
}
void SetTileMode(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    NineSliceSettings* nine = SettingsOf(self);
    if (!nine) return;
    const int64_t index = IndexArg(args, 1);
    if (index == PROPERTY_NO_INDEX)
        NineSlice_SetTileModes(*nine, args[0]);
    else
        NineSlice_SetTileMode(*nine, index, RValue_AsInt32(args[0]));
}

const QBObjectBase::PropertyEntry kNineSliceProperties[] = {
    {"left", GetBorder<&NineSliceSettings::left>, SetBorder<&NineSliceSettings::left>},
    {"top", GetBorder<&NineSliceSettings::top>, SetBorder<&NineSliceSettings::top>},
    {"right", GetBorder<&NineSliceSettings::right>, SetBorder<&NineSliceSettings::right>},
    {"bottom", GetBorder<&NineSliceSettings::bottom>, SetBorder<&NineSliceSettings::bottom>},
    {"enabled", GetEnabled, SetEnabled},
    {"tilemode", GetTileMode, SetTileMode},
};

}  // namespace

CNineSliceData::CNineSliceData() {
    m_kind = kObjectKindNineSlice;
    Register();
    InitBuiltinClass(&s_nineSlicePrototype, "NineSlice", "NineSlicePrototype", kNineSliceProperties,
                     int(std::size(kNineSliceProperties)));
}

CNineSliceData* CNineSliceData::CopyOf(const NineSliceSettings& source) {
    auto* copy = new CNineSliceData();
    copy->left = source.left, copy->top = source.top, copy->right = source.right, copy->bottom = source.bottom;
    copy->enabled = source.enabled;
    std::copy(source.tileModes, source.tileModes + 5, copy->tileModes);
    copy->MarkChanged();
    return copy;
}
