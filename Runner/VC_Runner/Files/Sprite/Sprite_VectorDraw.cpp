// Drawing vector sprites: display items with clip masks kept in the stencil buffer, shapes with
// solid, gradient and bitmap fills, antialias fringes and lines, written straight into the batch.
#include <algorithm>
#include <cmath>

#include "Console.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_DrawState.h"
#include "Graphics_Texture.h"
#include "RenderStateManager.h"
#include "Sprite_Class.h"
#include "Sprite_Vector.h"

namespace {

// Draws a frame's display items in order as triangles in the vertex batch. Sprite_DrawVector
// builds the frame matrix and tints and gives each item to DrawItem, which adds the item's matrix
// and fringe width. DrawShape then transforms each sub-shape into shared scratch buffers and emits
// its fringe, fill and line triangles. An item with a clip depth goes to the stencil buffer
// instead, adding one where it covers; later items pass where the count equals the number of open
// masks. Closing a mask draws it again to subtract that one, so both draws must cover the same
// pixels.
constexpr float kVectorDegToRad = 3.1415927f / 180.0f;
// 16383, the largest multiple of 3 within 0x4000, so no triangle is split between two allocations.
constexpr int32_t kBatchTriangleVertices = (0x4000 / 3) * 3;
// 16380, a multiple of 6, because a fringe edge takes two whole triangles.
constexpr int32_t kBatchFringeVertices = (0x4000 / 6) * 6;

// Put writes this straight into batch memory allocated as VF_COLOUR, so size and field order must
// match that format.
struct UntexturedVertex {
    float x, y, z;
    uint32_t colour;
};

// A then B.
VectorAffine Compose(const VectorAffine& A, const VectorAffine& B) {
    // The order matters: moving by 5 and then scaling by 2 takes x = 1 to 12, while scaling first
    // gives 7.
    VectorAffine m;
    m.a = B.a * A.a + B.c * A.b;
    m.c = B.a * A.c + B.c * A.d;
    m.tx = B.a * A.tx + B.c * A.ty + B.tx;
    m.b = B.b * A.a + B.d * A.b;
    m.d = B.b * A.c + B.d * A.d;
    m.ty = B.b * A.tx + B.d * A.ty + B.ty;
    return m;
}
VectorAffine Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
VectorAffine Scale(float x, float y) { return {x, 0, 0, y, 0, 0}; }
// The engine's turn: positive angles turn counter-clockwise on screen.
VectorAffine Rotate(float degrees) {
    const float r = degrees * kVectorDegToRad, s = std::sin(r), c = std::cos(r);
    // The braces fill a, b, c, d. At 90 degrees the point (1, 0) goes to (0, -1), which is up on a
    // screen whose y grows downwards.
    return {c, -s, s, c, 0, 0};
}

// Per channel: (c x tint) >> 8, then through the item's multiply and add, clamped.
uint32_t Transform(uint32_t c, const int32_t tint[4], const int32_t mul[4], const int32_t add[4]) {
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        const int32_t ch = int32_t((c >> (8 * k)) & 0xFF);
        // Dividing by 256 makes a tint of 255 slightly less than full: 255 becomes 254. A channel
        // of 200 with tint 128 gives 100, and multiply 256 with add 20 makes it 120.
        const int32_t tinted = (ch * tint[k]) >> 8;
        // add may be negative or push past 255; clamping before the shift keeps one channel from
        // disturbing its neighbour.
        out |= uint32_t(std::clamp(((tinted * mul[k]) >> 8) + add[k], 0, 255)) << (8 * k);
    }
    return out;
}
// A texture's white tinted: ((tint x multiply) >> 8) + add, clamped.
uint32_t TintOnly(const int32_t tint[4], const int32_t mul[4], const int32_t add[4]) {
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) out |= uint32_t(std::clamp(((tint[k] * mul[k]) >> 8) + add[k], 0, 255)) << (8 * k);
    return out;
}

// How one fill or line is coloured: inner is for the shape's own vertices, outer for the far side
// of its fringe. textured selects the vertex format in both Alloc and Put, so it must not change
// between them.
struct Paint {
    GRTexture* texture = nullptr;
    bool textured = false;
    VectorAffine uv;  // shape point to texture coordinate
    uint32_t inner = 0, outer = 0;
};

// Sized once for the largest sub-shape, so drawing does not allocate here. Callers keep their
// counts within kVectorMaxPoints, and the contents last until the next transform.
struct Scratch {
    std::vector<float> points, fringe;
    Scratch() : points(size_t(kVectorMaxPoints) * 2), fringe(size_t(kVectorMaxPoints) * 2) {}
};
Scratch& Points() {
    static Scratch s;  // main thread only
    return s;
}

// rx, ry is the point in shape units and yields the texture coordinate; x, y is the same point
// already on screen.
void Put(void* out, size_t i, const Paint& p, float rx, float ry, float x, float y, uint32_t colour) {
    if (p.textured) {
        static_cast<TexVertex*>(out)[i] = {p.uv.a * rx + p.uv.c * ry + p.uv.tx, p.uv.b * rx + p.uv.d * ry + p.uv.ty,
                                           colour, x, y, GR_Depth};
    } else {
        static_cast<UntexturedVertex*>(out)[i] = {x, y, GR_Depth, colour};
    }
}

void* Alloc(const Paint& p, int32_t n) {
    return VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, p.textured ? p.texture : nullptr,
                                     p.textured ? VF_TEXTURED : VF_COLOUR, n);
}

// raw and xf are indexed alike, so xf must hold each point the triangles name. Long lists go out
// in pieces: 20001 indices take 16383 and then 3618 vertices.
int32_t EmitTriangles(const Paint& p, const float* raw, const float* xf, const std::vector<uint16_t>& tris) {
    const int32_t total = int32_t(tris.size());
    for (int32_t at = 0; at < total; at += kBatchTriangleVertices) {
        const int32_t n = std::min(kBatchTriangleVertices, total - at);
        void* v = Alloc(p, n);
        if (!v) break;
        for (int32_t i = 0; i < n; ++i) {
            const size_t k = tris[size_t(at + i)];
            Put(v, size_t(i), p, raw[2 * k], raw[2 * k + 1], xf[2 * k], xf[2 * k + 1], p.inner);
        }
    }
    return total / 3;
}

// Each fringe edge (a, b): (inner a, inner b, outer a) and (outer a, inner b, outer b).
int32_t EmitFringes(const Paint& p, const float* raw, const float* normals, float width, const float* xf,
                    const float* fringe, const std::vector<uint16_t>& edges) {
    const int32_t total = int32_t(edges.size() / 2) * 6;
    for (int32_t at = 0; at < total; at += kBatchFringeVertices) {
        const int32_t n = std::min(kBatchFringeVertices, total - at);
        void* v = Alloc(p, n);
        if (!v) break;
        for (int32_t q = 0; q < n / 6; ++q) {
            // at is a multiple of 6, so at / 6 is the number of edges already sent; the second
            // piece starts at edge 2730.
            const size_t e = size_t(at / 6 + q) * 2, a = edges[e], b = edges[e + 1];
            const auto inner = [&](size_t i, size_t k) {
                Put(v, i, p, raw[2 * k], raw[2 * k + 1], xf[2 * k], xf[2 * k + 1], p.inner);
            };
            const auto outer = [&](size_t i, size_t k) {
                // The texture coordinate is moved along the normal as well, so the fill's pattern
                // continues into the fringe.
                Put(v, i, p, raw[2 * k] + normals[2 * k] * width, raw[2 * k + 1] + normals[2 * k + 1] * width,
                    fringe[2 * k], fringe[2 * k + 1], p.outer);
            };
            const size_t o = size_t(q) * 6;
            inner(o, a), inner(o + 1, b), outer(o + 2, a);
            outer(o + 3, a), inner(o + 4, b), outer(o + 5, b);
        }
    }
    return total / 3;
}

void TransformPoints(const VectorAffine& m, const std::vector<float>& in, size_t count, float* out) {
    for (size_t i = 0; i < count; ++i) {
        const float x = in[2 * i], y = in[2 * i + 1];
        out[2 * i] = x * m.a + y * m.c + m.tx;
        out[2 * i + 1] = x * m.b + y * m.d + m.ty;
    }
}
void FringePoints(const VectorAffine& m, const float* xf, const std::vector<float>& normals, size_t count,
                  float width, float* out) {
    for (size_t i = 0; i < count; ++i) {
        // Normals go through the linear part of the matrix alone, as xf already holds the
        // translation. At a scale of 0.05, a width of 20 moves a unit normal by one pixel.
        const float nx = normals[2 * i] * width, ny = normals[2 * i + 1] * width;
        out[2 * i] = xf[2 * i] + nx * m.a + ny * m.c;
        out[2 * i + 1] = xf[2 * i + 1] + nx * m.b + ny * m.d;
    }
}

// The tints hold for the whole draw, while item is filled in by DrawItem on its own copy.
struct ItemColours {
    int32_t tint[4], fringeTint[4];
    const VectorItem* item;
};

// The texture and texture matrix of a gradient or bitmap fill; false when its texture is missing.
bool FillTexture(const CSprite* sprite, const VectorSpriteData& v, const VectorFillStyle& f, Paint* p) {
    // Maps the gradient square, -16384 to 16384, onto 0 to 1: -16384 / 32768 + 0.5 is 0.
    static const VectorAffine kGradientSquare = Compose(Scale(1.0f / 32768, 1.0f / 32768), Translate(0.5f, 0.5f));
    // An index outside the sprite's entries gives a null entry and a null record, so testing the
    // record also covers the entry.
    auto entryTexture = [&](int32_t index, const TexturePageEntry** entry) -> TextureRecord* {
        *entry = index >= 0 && size_t(index) < sprite->m_frameEntries.size() ? &sprite->m_frameEntries[size_t(index)]
                                                                               : nullptr;
        return *entry ? GR_Texture_Get((*entry)->texture, false, false, false, true) : nullptr;
    };
    if (f.kind == VECTOR_FILL_GRADIENT) {
        p->uv = Compose(f.matrix, kGradientSquare);
        if (f.entryIndex < 0) {
            TextureRecord* r = GR_Texture_Get(f.rampTexture);
            if (!r || !r->gpuTexture) return false;
            p->texture = r->gpuTexture;
        } else {
            const TexturePageEntry* e;
            TextureRecord* r = entryTexture(f.entryIndex, &e);
            if (!r || !r->gpuTexture) return false;
            p->texture = r->gpuTexture;
            // Squeezes 0 to 1 into the entry's part of the page. With inverseWidth 1/1024, x 256
            // and width 65 it becomes 0.25 to 0.3125, ending on the last texel rather than beyond
            // it.
            p->uv = Compose(p->uv, VectorAffine{float(e->width - 1) * r->inverseWidth, 0, 0,
                                                float(e->height - 1) * r->inverseHeight, float(e->x) * r->inverseWidth,
                                                float(e->y) * r->inverseHeight});
        }
        return true;
    }
    // A bitmap fill.
    if (f.bitmapIndex < 0 || size_t(f.bitmapIndex) >= v.shapes.size()) return false;
    const VectorShapeEntry& b = v.shapes[size_t(f.bitmapIndex)];
    if (b.entryIndex < 0) {
        TextureRecord* r = GR_Texture_Get(b.texture);
        if (!r || !r->gpuTexture || b.width <= 0 || b.height <= 0) return false;
        p->texture = r->gpuTexture;
        // The fill matrix leads to bitmap pixels, and dividing by the size gives texture
        // coordinates: pixel 32 of 64 is 0.5.
        p->uv = Compose(f.matrix, Scale(1.0f / float(b.width), 1.0f / float(b.height)));
    } else {
        const TexturePageEntry* e;
        TextureRecord* r = entryTexture(b.entryIndex, &e);
        if (!r || !r->gpuTexture || e->frameWidth == 0 || e->frameHeight == 0) return false;
        p->texture = r->gpuTexture;
        // The page may hold the frame at another size: a 128 wide frame stored 64 wide advances
        // half a texel per pixel. The zero test above protects this division.
        const float sx = float(e->width) / float(e->frameWidth) * r->inverseWidth;
        const float sy = float(e->height) / float(e->frameHeight) * r->inverseHeight;
        p->uv = Compose(f.matrix, VectorAffine{sx, 0, 0, sy, float(e->x) * r->inverseWidth, float(e->y) * r->inverseHeight});
    }
    const uint32_t mode = (f.bitmapMode == 0 || f.bitmapMode == 2) ? 0 : 1;
    // These sampler states stay set after the shape is done; Sprite_DrawVector puts back the
    // caller's values at the end.
    g_RenderStateManager.SetSamplerState(0, SS_AddressU, mode);
    g_RenderStateManager.SetSamplerState(0, SS_AddressV, mode);
    return true;
}

int32_t DrawShape(const CSprite* sprite, const VectorSpriteData& v, const VectorShapeEntry& shape,
                  const VectorAffine& m, float fringeWidth, bool aa, const ItemColours& ic) {
    if (shape.kind != VECTOR_ENTRY_SHAPE) return 0;
    const VectorItem& it = *ic.item;
    Scratch& scratch = Points();
    float* xf = scratch.points.data();
    float* fr = scratch.fringe.data();
    int32_t triangles = 0;
    for (const VectorStyleGroup& g : shape.groups) {
        for (const VectorSubShape& s : g.subShapes) {
            const size_t P = s.fillPoints.size() / 2;
            if (s.fillStyle >= 0 && !s.fillTriangles.empty() && size_t(s.fillStyle) < g.fills.size() &&
                g.fills[size_t(s.fillStyle)].kind != VECTOR_FILL_NONE) {
                if (P > kVectorMaxPoints) {
                    g_DebugConsole->Output("SWF subshape has too many verts!!\n");
                    // This leaves out the sub-shape's line as well as its fill.
                    continue;
                }
                const size_t N = s.fillFringeNormals.size() / 2;
                if (aa && N > kVectorMaxPoints) {
                    g_DebugConsole->Output("SWF subshape has too many aa verts!!\n");
                    continue;
                }
                const VectorFillStyle& f = g.fills[size_t(s.fillStyle)];
                Paint p;
                if (f.kind == VECTOR_FILL_SOLID) {
                    p.inner = Transform(f.colour, ic.tint, it.multiply, it.add);
                    p.outer = Transform(f.colour, ic.fringeTint, it.multiply, it.fringeAdd);
                } else {
                    if (!FillTexture(sprite, v, f, &p)) break;  // the rest of this group is skipped
                    p.textured = true;
                    p.inner = TintOnly(ic.tint, it.multiply, it.add);
                    p.outer = TintOnly(ic.fringeTint, it.multiply, it.fringeAdd);
                }
                // Must come before FringePoints, which adds the normals to these transformed
                // points.
                TransformPoints(m, s.fillPoints, P, xf);
                if (aa && !s.fillFringeEdges.empty()) {
                    // The smaller count is enough, because the loader dropped fringe edges that
                    // reach past either list.
                    FringePoints(m, xf, s.fillFringeNormals, std::min(P, N), fringeWidth, fr);
                    triangles += EmitFringes(p, s.fillPoints.data(), s.fillFringeNormals.data(), fringeWidth, xf, fr,
                                             s.fillFringeEdges);
                }
                triangles += EmitTriangles(p, s.fillPoints.data(), xf, s.fillTriangles);
            }
            if (s.lineColour >= 0 && !s.lineTriangles.empty() && size_t(s.lineColour) < g.lineColours.size()) {
                // Points past the scratch space are left out, with the triangles that use them.
                const size_t LP = std::min(s.linePoints.size() / 2, size_t(kVectorMaxPoints));
                const size_t LN = std::min(s.lineFringeNormals.size() / 2, size_t(kVectorMaxPoints));
                const uint32_t c = g.lineColours[size_t(s.lineColour)];
                Paint p;
                p.inner = Transform(c, ic.tint, it.multiply, it.add);
                p.outer = Transform(c, ic.fringeTint, it.multiply, it.fringeAdd);
                // The fill's vertices are already in the batch, so the scratch buffers can be
                // overwritten for the line.
                TransformPoints(m, s.linePoints, LP, xf);
                if (aa && !s.lineFringeEdges.empty()) {
                    FringePoints(m, xf, s.lineFringeNormals, std::min(LP, LN), fringeWidth, fr);
                    std::vector<uint16_t> edges;
                    const std::vector<uint16_t>* use = &s.lineFringeEdges;
                    if (LP < s.linePoints.size() / 2 || LN < s.lineFringeNormals.size() / 2) {
                        for (size_t e = 0; e + 1 < s.lineFringeEdges.size(); e += 2)
                            if (std::max(s.lineFringeEdges[e], s.lineFringeEdges[e + 1]) < std::min(LP, LN))
                                edges.insert(edges.end(), {s.lineFringeEdges[e], s.lineFringeEdges[e + 1]});
                        use = &edges;
                    }
                    triangles += EmitFringes(p, s.linePoints.data(), s.lineFringeNormals.data(), fringeWidth, xf, fr,
                                             *use);
                }
                triangles += EmitTriangles(p, s.linePoints.data(), xf, s.lineTriangles);
            }
        }
    }
    return triangles;
}

int32_t DrawItem(const CSprite* sprite, const VectorSpriteData& v, const VectorItem& item, const VectorAffine& frame,
                 bool aa, const ItemColours& colours) {
    // A mask without a usable shape draws nothing on opening and nothing on closing, so the
    // stencil stays balanced.
    if (item.kind == 0 || item.shape < 0 || size_t(item.shape) >= v.shapes.size()) return 0;
    const VectorAffine m = Compose(item.matrix, frame);
    float width = 0;
    if (aa) {
        // Pixels per shape unit: the fringe is one pixel wide at level 1.
        const float p = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
        width = (p > 0 ? 1.0f / p : 1.0f) * std::clamp(Draw_State().swfAALevel, 0.0f, 1.0f);
    }
    ItemColours ic = colours;
    ic.item = &item;
    return DrawShape(sprite, v, v.shapes[size_t(item.shape)], m, width, aa, ic);
}

// Without writeColour both colour and depth writes are off, so a mask draw changes the stencil
// alone and the last two arguments do not matter.
void SetStencil(uint32_t func, uint32_t pass, bool writeColour, uint32_t colourMask, uint32_t zWrite) {
    g_RenderStateManager.SetState(RS_StencilFunc, func);
    g_RenderStateManager.SetState(RS_StencilPass, pass);
    g_RenderStateManager.SetState(RS_ColorWriteEnable, writeColour ? colourMask : 0);
    g_RenderStateManager.SetState(RS_ZWriteEnable, writeColour ? zWrite : 0);
}

}  // namespace

int32_t Sprite_DrawVector(const CSprite* sprite, int32_t frame, float originX, float originY, float x, float y,
                          float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    if (!sprite || !sprite->m_vector) return 0;
    const VectorSpriteData& v = *sprite->m_vector;
    if (v.shapes.empty() || v.frames.empty()) return 0;
    RenderStateManager& rs = g_RenderStateManager;
    // Taken before the first change. Entries 4 and 5 are also used during the draw, whenever
    // normal colour and depth writing is resumed.
    const uint32_t saved[6] = {rs.GetState(RS_StencilRef),  rs.GetState(RS_StencilEnable),
                               rs.GetState(RS_StencilFunc), rs.GetState(RS_StencilPass),
                               rs.GetState(RS_ColorWriteEnable), rs.GetState(RS_ZWriteEnable)};
    const uint32_t savedU = rs.GetSamplerState(0, SS_AddressU), savedV = rs.GetSamplerState(0, SS_AddressV);

    const int32_t alphaByte = int32_t(Colour_AlphaTruncated(alpha) >> 24);
    ItemColours colours{};
    for (int k = 0; k < 3; ++k) colours.tint[k] = colours.fringeTint[k] = int32_t((colour >> (8 * k)) & 0xFF);
    colours.tint[3] = alphaByte;
    // The fringe's outer side starts from zero alpha, before fringeAdd, so the edge fades
    // outwards.
    colours.fringeTint[3] = 0;

    // The origin is given in pixels and the points in twentieths, so an origin of 16 subtracts
    // 320. At xscale 2 the point 340 then lands (340 - 320) x 0.1 = 2 pixels right of x.
    VectorAffine m = Translate(-originX / kVectorScale, -originY / kVectorScale);
    m = Compose(m, Scale(xscale * kVectorScale, yscale * kVectorScale));
    // Turning after the scale and before the move to x, y rotates the scaled sprite about its
    // origin.
    if (angle != 0) m = Compose(m, Rotate(angle));
    m = Compose(m, Translate(x, y));

    const int32_t count = int32_t(v.frames.size());
    frame %= count;
    // % keeps the sign of its left side: frame -1 of 4 stays -1 and becomes 3 here.
    if (frame < 0) frame += count;
    const bool aa = Draw_State().swfAA;
    std::vector<const VectorItem*> open;
    int32_t level = 0, triangles = 0;
    const auto restoreDrawing = [&] {
        // Passes pixels covered by each open mask: with two open, those counted twice. This relies
        // on the stencil being 0 under the sprite beforehand.
        rs.SetState(RS_StencilRef, uint32_t(level));
        SetStencil(CMP_EQUAL, STENCILOP_KEEP, true, saved[4], saved[5]);
    };
    for (const VectorItem& item : v.frames[size_t(frame)].items) {
        // Close every mask this item lies above.
        while (!open.empty()) {
            // A mask applies up to and including its clip depth. Masks may close in another order
            // than they opened, since each one takes back just its own increment.
            auto it = std::find_if(open.begin(), open.end(), [&](const VectorItem* k) { return k->clipDepth < item.depth; });
            if (it == open.end()) break;
            SetStencil(CMP_ALWAYS, STENCILOP_DECR, false, 0, 0);
            // Antialiasing is off, as it was when the mask was opened, so the same pixels are
            // lowered.
            DrawItem(sprite, v, **it, m, false, colours);
            --level;
            // Needs the lowered level, because the reference value is taken from it.
            restoreDrawing();
            open.erase(it);
        }
        if (level == 0) rs.SetState(RS_StencilEnable, 0);
        const bool mask = item.clipDepth > 0;
        if (mask) {
            open.push_back(&item);
            rs.SetState(RS_StencilEnable, 1);
            SetStencil(CMP_ALWAYS, STENCILOP_INCR, false, 0, 0);
            // Raised before the mask is drawn; the new value is first compared when restoreDrawing
            // runs after that draw.
            ++level;
        }
        triangles += DrawItem(sprite, v, item, m, aa && !mask, colours);
        if (mask) restoreDrawing();
    }
    if (!open.empty()) {
        // Masks still open at the end of the frame are drawn off again, so the stencil is left as
        // it was found.
        SetStencil(CMP_ALWAYS, STENCILOP_DECR, false, 0, 0);
        for (const VectorItem* k : open) DrawItem(sprite, v, *k, m, false, colours);
    }
    rs.SetState(RS_StencilRef, saved[0]);
    rs.SetState(RS_StencilEnable, saved[1]);
    rs.SetState(RS_StencilFunc, saved[2]);
    rs.SetState(RS_StencilPass, saved[3]);
    rs.SetState(RS_ColorWriteEnable, saved[4]);
    rs.SetState(RS_ZWriteEnable, saved[5]);
    rs.SetSamplerState(0, SS_AddressU, savedU);
    rs.SetSamplerState(0, SS_AddressV, savedV);
    return triangles;
}

void Sprite_DrawVectorTiled(const CSprite* sprite, int32_t frame, float x, float y, float xscale, float yscale,
                            bool htiled, bool vtiled, float xoffset, float yoffset, float width, float height,
                            uint32_t colour, float alpha) {
    if (!sprite || xscale == 0 || yscale == 0) return;
    float cw = std::fabs(xscale) * float(sprite->m_width), ch = std::fabs(yscale) * float(sprite->m_height);
    // The negated tests also reject a NaN size, and a zero size would break the wrapping and
    // divisions below.
    if (!(cw > 0) || !(ch > 0)) return;
    float ox = float(sprite->m_originX) * xscale, oy = float(sprite->m_originY) * yscale;
    // With a negative scale the origin is measured from the other side: width 32, origin 8 and
    // scale -1 give -8 + 32 = 24 pixels from the cell's left edge.
    if (ox < 0) ox += cw;
    if (oy < 0) oy += ch;
    if (!htiled) xoffset = 0;
    if (!vtiled) yoffset = 0;
    const auto wrap = [](float v, float n) {
        if (v >= 0 && v < n) return v;
        // fmod keeps the sign of v, so a second round is needed: -5 in 32 becomes 27.
        return std::fmod(std::fmod(v, n) + n, n);
    };
    const float sx = wrap(x - xoffset - ox, cw), sy = wrap(y - yoffset - oy, ch);
    // When tiling, the first copy starts at or before the offset, in step with x. With cells of
    // 32, x = 100 and no origin or offset, sx is 4 and the copies run -28, 4, 36 and so on through
    // 100.
    const float fx = ox + xoffset + (sx > 0 ? sx - cw : sx), fy = oy + yoffset + (sy > 0 ? sy - ch : sy);
    // Far more copies than any screen holds would only stall the frame.
    const double cols = htiled ? std::min(std::ceil(double(width) / cw) + 1, 4096.0) : 1;
    const double rows = vtiled ? std::min(std::ceil(double(height) / ch) + 1, 4096.0) : 1;
    // Stops NaN and negative counts before they are converted to int. In the example above a width
    // of 640 gives 20 + 1 columns, the extra one making up for the part cut off at the left.
    if (!(cols >= 1) || !(rows >= 1)) return;
    for (int32_t r = 0; r < int32_t(rows); ++r)
        for (int32_t c = 0; c < int32_t(cols); ++c)
            Sprite_DrawVector(sprite, frame, float(sprite->m_originX), float(sprite->m_originY), fx + float(c) * cw,
                              fy + float(r) * ch, xscale, yscale, 0, colour, alpha);
}
