// Textures and page entries to textured quads in the vertex batch: six vertices of the 24-byte
// layout per quad, written in place.
#include <algorithm>
#include <cmath>

#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_DrawView.h"
#include "Graphics_DrawState.h"
#include "Graphics_Texture.h"

namespace {


// The order of the four points is a contract: WriteQuad pairs point i with colour i and with the
// matching UV edges, and the callers that pass x1 to x4 straight in rely on it too.
struct Corners {
    float x[4], y[4];  // top-left, top-right, bottom-right, bottom-left
};

// The rectangle (left, top)-(right, bottom) relative to the anchor, turned about it by angle
// (radians, anticlockwise on screen) when |angle| reaches the threshold.
Corners Place(float ax, float ay, float left, float top, float right, float bottom, float angle, float threshold) {
    // These are offsets from the anchor, already scaled by the caller, so mirrored sizes (left
    // greater than right) pass through as they are.
    const float px[4] = {left, right, right, left}, py[4] = {top, top, bottom, bottom};
    Corners c;
    // Below the threshold the corners are plain sums, with no sine or cosine, so edges stay
    // exactly level. Callers with nothing to turn pass angle 0 with threshold 1 to take this path.
    if (std::fabs(angle) < threshold) {
        for (int i = 0; i < 4; ++i) c.x[i] = ax + px[i], c.y[i] = ay + py[i];
        return c;
    }
    const float s = std::sin(angle), k = std::cos(angle);
    for (int i = 0; i < 4; ++i) {
        // Screen y grows downwards, hence the minus on the sine term of y. At a quarter turn s is
        // 1 and k is 0, so the offset (10, 0) lands at (ax, ay - 10), straight above the anchor.
        c.x[i] = ax + px[i] * k + py[i] * s;
        c.y[i] = ay - px[i] * s + py[i] * k;
    }
    return c;
}

// P0 P1 P2, P2 P3 P0.
void WriteQuad(TexVertex* v, const Corners& p, float uL, float vT, float uR, float vB, const uint32_t* c) {
    // The depth is read once, so the six vertices of a quad share it.
    const float z = GR_Depth;
    v[0] = {uL, vT, c[0], p.x[0], p.y[0], z};
    v[1] = {uR, vT, c[1], p.x[1], p.y[1], z};
    v[2] = {uR, vB, c[2], p.x[2], p.y[2], z};
    // The two corners on the diagonal are copied whole, so both triangles meet at identical
    // positions, colours and UVs.
    v[3] = v[2];
    v[4] = {uL, vB, c[3], p.x[3], p.y[3], z};
    v[5] = v[0];
}

// Reserves six vertices in the batch and fills them in place. When no room is handed out nothing
// is written, and the false answer is what most draw forms return to their caller.
bool Emit(GRTexture* texture, const Corners& p, float uL, float vT, float uR, float vB, const uint32_t* c) {
    auto* v = static_cast<TexVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, texture, VF_TEXTURED, 6));
    if (!v) return false;
    WriteQuad(v, p, uL, vT, uR, vB, c);
    return true;
}

// The texture-id forms draw only with the texture's own object.
TextureRecord* Ready(int32_t id) {
    // The record is fetched only once the load check has passed. A null from either step makes the
    // draw forms return false with nothing queued.
    if (!GR_Texture_EnsureLoaded(id, false, false, false, true)) return nullptr;
    return GR_Texture_GetValid(id);
}

// A null entry gives the same null answer as a texture that can't be had, so one test in the
// caller covers both, and the entry may be dereferenced after it.
TextureRecord* PageOf(const TexturePageEntry* entry) {
    return entry ? GR_Texture_Get(entry->texture, false, false, false, true) : nullptr;
}

// Casts the const away, so the entry has to live in writable memory, and the 1 stays there for
// later draws. Call it after PageOf has ruled out a null entry.
void RepairCrop(const TexturePageEntry* entry) {
    // Zero trimmed sizes are repaired in the entry itself.
    auto* e = const_cast<TexturePageEntry*>(entry);
    if (e->cropWidth == 0) e->cropWidth = 1;
    if (e->cropHeight == 0) e->cropHeight = 1;
}

// Turns the entry's rectangle on its page into fractions of the page. With x 64, width 32 and an
// inverse width of 1/256, uL is 0.25 and uR is 0.375.
void EntryUVs(const TexturePageEntry* e, const TextureRecord* r, float* uL, float* vT, float* uR, float* vB) {
    *uL = float(e->x) * r->inverseWidth;
    *vT = float(e->y) * r->inverseHeight;
    *uR = float(e->x + e->width) * r->inverseWidth;
    *vB = float(e->y + e->height) * r->inverseHeight;
}

void Uniform(uint32_t* out, uint32_t word) { out[0] = out[1] = out[2] = out[3] = word; }

// Clips a part rectangle of the untrimmed frame to the trimmed image (steps shared by the part
// and general forms); false when nothing is left.
struct PartClip {
    // leftIn and topIn count from the corner of the trimmed image, not of the frame. Width and
    // height are still unscaled, while x and y are the anchor after any shift in drawing space.
    float leftIn, topIn, width, height, x, y;
};
bool ClipPart(const TexturePageEntry* e, float left, float top, float width, float height, float x, float y,
              float xscale, float yscale, float angle, PartClip* out) {
    float leftIn, topIn;
    // The part starts in the trimmed margin, so the missing strip comes off the width and the
    // anchor moves along by it. With xOffset 10, left 4, width 20, scale 2 and angle 0, d is 6,
    // the width becomes 14 and x grows by 12.
    if (left < float(e->xOffset)) {
        const float d = float(e->xOffset) - left;
        leftIn = 0;
        width -= d;
        x += d * std::cos(angle) * xscale;
        y -= d * std::sin(angle) * yscale;
    } else {
        leftIn = left - float(e->xOffset);
    }
    // The same for the top margin. It works on the x and y that the left margin may already have
    // moved, so the two shifts add up.
    if (top < float(e->yOffset)) {
        const float d = float(e->yOffset) - top;
        topIn = 0;
        height -= d;
        x += d * std::sin(angle) * xscale;
        y += d * std::cos(angle) * yscale;
    } else {
        topIn = top - float(e->yOffset);
    }
    // An overhang at the right or bottom only shortens the part; the anchor stays. With a crop
    // width of 10, a part from 0 of width 14 is cut to 10.
    if (leftIn + width > float(e->cropWidth)) width = float(e->cropWidth) - leftIn;
    if (topIn + height > float(e->cropHeight)) height = float(e->cropHeight) - topIn;
    // Written as negated tests so that a NaN size also counts as nothing left. A part wholly in
    // the margin ends up here with a size of zero or less.
    if (!(width > 0) || !(height > 0)) return false;
    *out = {leftIn, topIn, width, height, x, y};
    return true;
}

void PartUVs(const TexturePageEntry* e, const TextureRecord* r, const PartClip& p, float* uL, float* vT, float* uR,
             float* vB) {
    // Page texels per pixel of the trimmed image, for entries stored at another size than they are
    // shown. With width 32 and crop width 64 this is 0.5, so a part 20 wide from leftIn 8 covers
    // texels x + 4 to x + 14.
    const float sx = float(e->width) / float(e->cropWidth ? e->cropWidth : 1);
    const float sy = float(e->height) / float(e->cropHeight ? e->cropHeight : 1);
    *uL = (float(e->x) + p.leftIn * sx) * r->inverseWidth;
    *uR = (float(e->x) + p.leftIn * sx + p.width * sx) * r->inverseWidth;
    *vT = (float(e->y) + p.topIn * sy) * r->inverseHeight;
    *vB = (float(e->y) + p.topIn * sy + p.height * sy) * r->inverseHeight;
}

}  // namespace

// Corners and colours run clockwise from the top left. The answer is true even when Emit got no
// vertices, so it doesn't tell whether the quad was queued.
bool GR_Batch_WriteQuad(GRTexture* texture, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                        float y4, float uL, float vT, float uR, float vB, uint32_t c1, uint32_t c2, uint32_t c3,
                        uint32_t c4) {
    const Corners p{{x1, x2, x3, x4}, {y1, y2, y3, y4}};
    const uint32_t c[4] = {c1, c2, c3, c4};
    Emit(texture, p, uL, vT, uR, vB, c);
    return true;
}

bool GR_Texture_Draw(int32_t id, float xorig, float yorig, float x, float y, float xscale, float yscale,
                     float angle, uint32_t colour, float alpha) {
    TextureRecord* r = Ready(id);
    if (!r) return false;
    // A record without a size is given 8 by 8 for good, not just for this draw. As 8 * 0.125 is 1,
    // the UVs then span the whole texture.
    if (r->width == 0 || r->height == 0) {
        r->width = r->height = r->textureWidth = r->textureHeight = 8;
        r->inverseWidth = r->inverseHeight = 0.125f;
    }
    uint32_t c[4];
    // The mask drops whatever the colour carries in its top byte, so the opacity comes from the
    // alpha argument alone.
    Uniform(c, Colour_AlphaTruncated(alpha) | (colour & 0xFFFFFFu));
    // The origin is scaled with the image, which keeps the origin point on (x, y) at every scale.
    // With width 32, xorig 16 and xscale 2, the quad runs from x - 32 to x + 32.
    const float left = -xorig * xscale, top = -yorig * yscale;
    const Corners p = Place(x, y, left, top, left + float(r->width) * xscale, top + float(r->height) * yscale, angle,
                            0.001f);
    return Emit(r->gpuTexture, p, 0, 0, float(r->width) * r->inverseWidth, float(r->height) * r->inverseHeight, c);
}

bool GR_TPE_Draw(const TexturePageEntry* entry, float xorig, float yorig, float x, float y, float xscale,
                 float yscale, float angle, uint32_t colour, float alpha) {
    TextureRecord* r = PageOf(entry);
    if (!r) return false;
    const uint32_t* c = Draw_QuadColours(colour, alpha);
    RepairCrop(entry);
    // Adding the offset puts the trimmed image back where it sat in its frame, before scaling.
    // With xOffset 5, xorig 16 and xscale 2, the left edge is 22 to the left of x.
    const float left = (float(entry->xOffset) - xorig) * xscale, top = (float(entry->yOffset) - yorig) * yscale;
    const Corners p = Place(x, y, left, top, left + float(entry->cropWidth) * xscale,
                            top + float(entry->cropHeight) * yscale, angle, 0.001f);
    float uL, vT, uR, vB;
    EntryUVs(entry, r, &uL, &vT, &uR, &vB);
    return Emit(r->gpuTexture, p, uL, vT, uR, vB, c);
}

bool GR_Texture_Draw_Part(int32_t id, float left, float top, float width, float height, float x, float y,
                          float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    TextureRecord* r = Ready(id);
    if (!r) return false;
    uint32_t c[4];
    Uniform(c, Colour_AlphaTruncated(alpha) | (colour & 0xFFFFFFu));
    // Here (x, y) is the top left corner of the part itself and also the point it turns about;
    // there is no origin to subtract.
    const Corners p = Place(x, y, 0, 0, width * xscale, height * yscale, angle, 0.001f);
    // A part out of view counts as drawn, so the caller gets true and not the false that stands
    // for a missing texture.
    if (!Draw_QuadMayShow(p.x, p.y)) return true;
    return Emit(r->gpuTexture, p, left * r->inverseWidth, top * r->inverseHeight, (left + width) * r->inverseWidth,
                (top + height) * r->inverseHeight, c);
}

bool GR_Texture_Draw_General(int32_t id, float left, float top, float width, float height, float x, float y,
                             float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                             uint32_t c4, float alpha) {
    TextureRecord* r = Ready(id);
    if (!r) return false;
    const uint32_t a = Colour_AlphaTruncated(alpha);
    // The one alpha is put on all four colours, in the corner order top left, top right, bottom
    // right, bottom left.
    const uint32_t c[4] = {a | (c1 & 0xFFFFFFu), a | (c2 & 0xFFFFFFu), a | (c3 & 0xFFFFFFu), a | (c4 & 0xFFFFFFu)};
    // The threshold is a tenth of the one in the plain and part forms: an angle of 0.0005 turns
    // the quad here but is ignored there.
    const Corners p = Place(x, y, 0, 0, width * xscale, height * yscale, angle, 0.0001f);
    return Emit(r->gpuTexture, p, left * r->inverseWidth, top * r->inverseHeight, (left + width) * r->inverseWidth,
                (top + height) * r->inverseHeight, c);
}

bool GR_TPE_Draw_Part(const TexturePageEntry* entry, float left, float top, float width, float height, float x,
                      float y, float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    TextureRecord* r = PageOf(entry);
    if (!r) return false;
    const uint32_t* c = Draw_QuadColours(colour, alpha);
    PartClip clip;
    // Clipping comes before placing because it can move the anchor. A part with nothing left is a
    // success without a quad.
    if (!ClipPart(entry, left, top, width, height, x, y, xscale, yscale, angle, &clip)) return true;
    const Corners p = Place(clip.x, clip.y, 0, 0, clip.width * xscale, clip.height * yscale, angle, 0.001f);
    // Parts come in their hundreds from tiled areas a room wide: those wholly out of view go no
    // further.
    if (!Draw_QuadMayShow(p.x, p.y)) return true;
    float uL, vT, uR, vB;
    PartUVs(entry, r, clip, &uL, &vT, &uR, &vB);
    return Emit(r->gpuTexture, p, uL, vT, uR, vB, c);
}

bool GR_TPE_Draw_General(const TexturePageEntry* entry, float left, float top, float width, float height, float x,
                         float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                         uint32_t c4, float alpha) {
    TextureRecord* r = PageOf(entry);
    if (!r) return false;
    PartClip clip;
    if (!ClipPart(entry, left, top, width, height, x, y, xscale, yscale, angle, &clip)) return true;
    const Corners p = Place(clip.x, clip.y, 0, 0, clip.width * xscale, clip.height * yscale, angle, 0.0001f);
    float uL, vT, uR, vB;
    PartUVs(entry, r, clip, &uL, &vT, &uR, &vB);
    // Rounds alpha to nearest, where GR_Texture_Draw_General truncates it, so the two can differ
    // by one step for the same input.
    const uint32_t a = Colour_AlphaNearest(alpha);
    uint32_t c[4] = {a | (c1 & 0xFFFFFFu), a | (c2 & 0xFFFFFFu), a | (c3 & 0xFFFFFFu), a | (c4 & 0xFFFFFFu)};
    if (Draw_State().cornerId) {
        // Overwrites bits 0 and 16 of each colour with the corner number: bit 0 gets i & 1, bit 16
        // gets i >> 1. For corner 2 a colour of 0xFFFFFFFF becomes 0xFFFFFFFE; the other bits are
        // kept.
        for (uint32_t i = 0; i < 4; ++i) c[i] = (c[i] & 0xFFFEFFFEu) | (i & 1u) | (i >> 1) << 16;
    }
    return GR_Batch_WriteQuad(r->gpuTexture, p.x[0], p.y[0], p.x[1], p.y[1], p.x[2], p.y[2], p.x[3], p.y[3], uL, vT,
                              uR, vB, c[0], c[1], c[2], c[3]);
}

bool GR_TPE_Draw_Pos(const TexturePageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3,
                     float x4, float y4, uint32_t colour, float alpha) {
    TextureRecord* r = PageOf(entry);
    if (!r) return false;
    const uint32_t* c = Draw_QuadColours(colour, alpha);
    // The caller's corners are used as given and the crop size and offset play no part, so the
    // whole page rectangle is stretched over them and the entry needs no repair.
    const Corners p{{x1, x2, x3, x4}, {y1, y2, y3, y4}};
    float uL, vT, uR, vB;
    EntryUVs(entry, r, &uL, &vT, &uR, &vB);
    return Emit(r->gpuTexture, p, uL, vT, uR, vB, c);
}

bool GR_Texture_Draw_Simple(int32_t id, float x, float y) {
    TextureRecord* r = Ready(id);
    if (!r) return false;
    const uint32_t* c = Draw_QuadColours(0xFFFFFFFFu, Draw_GetAlpha());
    const Corners p = Place(x, y, 0, 0, float(r->width), float(r->height), 0, 1.0f);
    return Emit(r->gpuTexture, p, 0, 0, float(r->width) * r->inverseWidth, float(r->height) * r->inverseHeight, c);
}

bool GR_TPE_Draw_Simple(const TexturePageEntry* entry, float x, float y) {
    TextureRecord* r = PageOf(entry);
    if (!r) return false;
    RepairCrop(entry);
    const uint32_t* c = Draw_QuadColours(0xFFFFFFFFu, Draw_GetAlpha());
    // The offset is applied but no origin, so (x, y) is the top left of the untrimmed frame.
    const float left = float(entry->xOffset), top = float(entry->yOffset);
    const Corners p = Place(x, y, left, top, left + float(entry->cropWidth), top + float(entry->cropHeight), 0, 1.0f);
    float uL, vT, uR, vB;
    EntryUVs(entry, r, &uL, &vT, &uR, &vB);
    return Emit(r->gpuTexture, p, uL, vT, uR, vB, c);
}

bool GR_Texture_Draw_Tiled(int32_t id, float xorig, float yorig, float x, float y, float xscale, float yscale,
                           bool htiled, bool vtiled, float left, float top, float width, float height,
                           uint32_t colour, float alpha) {
    TextureRecord* r = Ready(id);
    if (!r) return false;
    const float tileW = float(r->width) * xscale, tileH = float(r->height) * yscale;
    // The negated tests also turn away NaN, and negative scales fail here too. The upper limit
    // keeps the casts to whole steps in range.
    if (!(tileW >= 1.0f) || !(tileH >= 1.0f) || tileW > 1e9f || tileH > 1e9f) return false;
    // The step between tiles is cut to whole pixels while the quad keeps its full size: a tile
    // 10.6 wide repeats every 10, overlapping its neighbour by 0.6.
    const int64_t tw = int64_t(tileW), th = int64_t(tileH);
    uint32_t c[4];
    Uniform(c, Colour_AlphaNearest(alpha) | (colour & 0xFFFFFFu));
    const float uR = float(r->width) * r->inverseWidth, vB = float(r->height) * r->inverseHeight;
    // A step of at least one pixel and a bounded tile count keep the loops finite.
    const double across = htiled ? double(width) / double(tw) + 2 : 1, down = vtiled ? double(height) / double(th) + 2 : 1;
    if (!(across * down < 4.0e6)) return false;
    // Finds the first grid position whose tile reaches the area. For at 70, step 32 and from 100:
    // 70 % 32 is 6, less a step is -26, the skip of 2 steps gives 38, and the loop ends at 70,
    // whose tile covers 70 to 102.
    auto start = [](float at, int64_t step, bool tiled, float from) {
        int64_t pos = int64_t(std::llround(std::clamp(at, -1e15f, 1e15f)));
        if (tiled) {
            pos %= step;
            if (pos > 0) pos -= step;
            // Jumps most of the way in one go, as an area far from zero would take very many
            // single steps. The jump stops a step short and leaves the exact end to the loop
            // below.
            const int64_t skip = int64_t((double(from) - double(pos)) / double(step)) - 1;
            if (skip > 0) pos += skip * step;
            while (from > float(pos + step)) pos += step;
        }
        return pos;
    };
    // An axis that isn't tiled keeps its rounded position and breaks after one pass, but the loop
    // test still applies: a start beyond the far edge draws nothing.
    for (int64_t col = start(x, tw, htiled, left); left + width > float(col); col += tw) {
        for (int64_t row = start(y, th, vtiled, top); top + height > float(row); row += th) {
            const float x0 = float(col) - xorig * xscale, y0 = float(row) - yorig * yscale;
            const Corners p = Place(x0, y0, 0, 0, tileW, tileH, 0, 1.0f);
            if (!Emit(r->gpuTexture, p, 0, 0, uR, vB, c)) return true;
            if (!vtiled) break;
        }
        if (!htiled) break;
    }
    return true;
}

bool GR_TPE_Draw_Tiled(const TexturePageEntry* entry, float xorig, float yorig, float x, float y, float xscale,
                       float yscale, bool htiled, bool vtiled, uint32_t colour, float alpha) {
    // Scales near zero or NaN are refused before they become divisors as the tile size.
    if (!(std::fabs(xscale) >= 0.0001f) || !(std::fabs(yscale) >= 0.0001f)) return false;
    TextureRecord* r = PageOf(entry);
    if (!r) return false;
    if (!htiled && !vtiled) return GR_TPE_Draw(entry, xorig, yorig, x, y, xscale, yscale, 0, colour, alpha);
    const ViewBounds view = Graphics_GetViewBounds();
    // The grid steps by the absolute scale, so it runs rightwards and downwards, while quadW and
    // quadH keep the sign and mirror the image.
    const float ax = std::fabs(xscale), ay = std::fabs(yscale);
    // Tiles are spaced by the untrimmed frame, not the crop, so trimmed margins show as gaps. The
    // floor of 1 keeps an empty frame from giving a zero step.
    const float tw = float(std::max<uint16_t>(entry->frameWidth, 1)) * ax;
    const float th = float(std::max<uint16_t>(entry->frameHeight, 1)) * ay;
    float spanX = tw, spanY = th;
    if (htiled) {
        // Enough tiles for the view plus two for the partial ones at the ends. For a view of 0 to
        // 640, a tile of 100 and x 250: floor(739 / 100) + 2 is 9 tiles, starting at 50 - 100 =
        // -50 and ending at 850.
        spanX = (std::floor((view.right - view.left + tw - 1) / tw) + 2) * tw;
        x = view.left + std::fmod(x - view.left, tw) - tw;
    }
    if (vtiled) {
        spanY = (std::floor((view.bottom - view.top + th - 1) / th) + 2) * th;
        y = view.top + std::fmod(y - view.top, th) - th;
    }
    const double columnsF = double(spanX / tw), rowsF = double(spanY / th);
    // A view far larger than any screen would ask for an unbounded number of tiles.
    if (!(columnsF * rowsF < 4.0e6)) return false;
    const int32_t columns = int32_t(columnsF), rows = int32_t(rowsF);
    const uint32_t* quad = Draw_QuadColours(colour, alpha);
    // In the loop below the vertices start at the bottom left, so c[0] colours that corner here,
    // not the top left as in WriteQuad.
    const uint32_t c[4] = {quad[0], quad[1], quad[2], quad[3]};
    float uL, vT, uR, vB;
    EntryUVs(entry, r, &uL, &vT, &uR, &vB);
    int64_t left = int64_t(columns) * rows * 6;
    TexVertex* v = nullptr;
    int64_t room = 0;
    const float quadW = float(entry->cropWidth) * xscale, quadH = float(entry->cropHeight) * yscale;
    for (int32_t row = 0; row < rows; ++row) {
        const float top = y + float(entry->yOffset) * ay + float(row) * th;
        for (int32_t col = 0; col < columns; ++col) {
            if (room == 0) {
                // Vertices are reserved in runs that hold whole quads: 16384 is cut by 4 to 16380,
                // or 2730 quads. A run is no longer than what is left to draw, so each reserved
                // vertex gets written.
                int64_t n = std::min<int64_t>(left, 16384);
                if (n > 6) n -= n % 6;
                v = static_cast<TexVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, r->gpuTexture, VF_TEXTURED,
                                                                      int32_t(n)));
                // When the batch gives no more room the rest of the tiles are dropped, and the
                // tiles already written stay.
                if (!v) return true;
                room = n;
            }
            const float lx = x + float(entry->xOffset) * ax + float(col) * tw;
            const float z = GR_Depth;
            // bottom-left, top-left, top-right, top-right, bottom-right, bottom-left
            v[0] = {uL, vB, c[0], lx, top + quadH, z};
            v[1] = {uL, vT, c[1], lx, top, z};
            v[2] = {uR, vT, c[2], lx + quadW, top, z};
            v[3] = v[2];
            v[4] = {uR, vB, c[3], lx + quadW, top + quadH, z};
            v[5] = v[0];
            v += 6;
            room -= 6;
            left -= 6;
        }
    }
    return true;
}
