/*
 * Turns the script's shapes into coloured vertices in the shared vertex batch. The public
 * functions come mostly in pairs, one with the current draw colour and one with given colours, and
 * both end in a common helper that works out the geometry. Shapes use the white texture, so the
 * vertex colour alone shows. When the batch refuses room, that piece is skipped. Script primitives
 * are different: begin, vertex and end calls collect into one static buffer, and only the end call
 * writes to the batch.
 */
#include "Graphics_Primitive.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Code_Error.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_DrawState.h"
#include "Graphics_Texture.h"
#include "DirectX11/Graphics_DisplayM.h"

namespace {

constexpr float ox = kPrimitiveOffsetX, oy = kPrimitiveOffsetY;  // short: every shape uses them

// Null when there is no white texture record; the batch is then asked for untextured room.
GRTexture* WhiteTexture() {
    const TextureRecord* r = GR_Texture_Get(GR_Texture_White());
    return r ? r->gpuTexture : nullptr;
}

// May return null, so callers check before writing. They must also fill all n vertices, as the
// room is already part of the batch.
ShapeVertex* AllocColour(int32_t prim, int32_t n) {
    return static_cast<ShapeVertex*>(VertexBuilder::AllocVerts(prim, WhiteTexture(), VF_COLOUR, n));
}
TexVertex* AllocTextured(int32_t prim, int32_t n) {
    return static_cast<TexVertex*>(VertexBuilder::AllocVerts(prim, WhiteTexture(), VF_TEXTURED, n));
}

// Takes the draw state's colour as it is, while K replaces the top byte of a given colour with the
// draw alpha.
uint32_t C() { return Draw_GetColour(); }
// A script colour with the draw alpha.
uint32_t K(uint32_t colour) { return uint32_t(Draw_State().alpha) << 24 | (colour & 0xFFFFFFu); }

// 5.0 is whole, 5.5 is not. The finite test comes first because converting NaN or infinity to an
// integer is undefined.
bool Whole(float v) { return std::isfinite(v) && float(int64_t(v)) == v; }

void Put(ShapeVertex* v, float x, float y, uint32_t colour) { *v = {x, y, GR_Depth, colour}; }
// The two overloads hide the different field orders, so the shape code can switch vertex type
// freely. Texture coordinates stay 0, 0, and both use the current depth.
void Put(TexVertex* v, float x, float y, uint32_t colour) { *v = {0, 0, colour, x, y, GR_Depth}; }

void EllipseCore(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline) {
    const float X1 = x1 + ox, Y1 = y1 + oy, X2 = x2 + ox, Y2 = y2 + oy;
    // The absolute difference makes the order of the corners irrelevant: x from 10 to 30 or from
    // 30 to 10 gives a radius of 10.
    const float rx = std::fabs(X1 - X2) * 0.5f, ry = std::fabs(Y1 - Y2) * 0.5f;
    const float cx = (X1 + X2) * 0.5f, cy = (Y1 + Y2) * 0.5f;
    const DrawState& s = Draw_State();
    const int32_t n = s.circlePrecision;
    if (outline) {
        // One vertex more than the precision, so that the last closes the ring; the tables
        // therefore need n + 1 entries. The centre colour is not used here.
        ShapeVertex* v = AllocColour(PRIM_LINESTRIP, n + 1);
        if (!v) return;
        for (int32_t i = 0; i <= n; ++i) Put(v++, cx + rx * s.cosTable[i], cy + ry * s.sinTable[i], edge);
        return;
    }
    // One triangle per step, each with its own copy of the centre: precision 24 takes 72 vertices.
    ShapeVertex* v = AllocColour(PRIM_TRIANGLELIST, 3 * n);
    if (!v) return;
    for (int32_t i = 0; i < n; ++i) {
        Put(v++, cx, cy, centre);
        Put(v++, cx + rx * s.cosTable[i], cy + ry * s.sinTable[i], edge);
        Put(v++, cx + rx * s.cosTable[i + 1], cy + ry * s.sinTable[i + 1], edge);
    }
}

// The collected script primitive; lives from start-up to exit.
struct ScriptPrimitive {
    int32_t kind = 0;
    int32_t texture = -1;
    // Set only for a texture page entry; null means that the texture coordinates are used as
    // given.
    const TexturePageEntry* entry = nullptr;
    float pageWidth = 1, pageHeight = 1;
    int32_t count = 0;
    TexVertex vertices[kPrimitiveMaxVertices];
} s_primitive;

void PrimitiveVertex(float x, float y, float u, float v, uint32_t colour) {
    ScriptPrimitive& p = s_primitive;
    // Vertices beyond the limit are dropped silently; the ones already collected still draw.
    if (p.count >= kPrimitiveMaxVertices) return;
    if (p.entry) {
        // Maps 0 to 1 across the entry onto its part of the page. With x 64, crop width 32 and a
        // page 256 wide, u 0.5 becomes (16 + 64) / 256 = 0.3125.
        u = (float(p.entry->cropWidth) * u + float(p.entry->x)) / p.pageWidth;
        v = (float(p.entry->cropHeight) * v + float(p.entry->y)) / p.pageHeight;
    }
    p.vertices[p.count++] = {u, v, colour, x, y, GR_Depth};
}

// The alpha given here replaces the draw alpha, and the top byte of the colour is ignored.
uint32_t VertexColour(uint32_t colour, float alpha) { return Colour_AlphaToByte(alpha) << 24 | (colour & 0xFFFFFFu); }

}  // namespace

uint32_t Colour_AlphaToByte(double alpha) {
    // Written as a negation so that NaN gives 0 as well.
    if (!(alpha > 0)) return 0;
    // Cuts off instead of rounding: 0.5 gives 127.
    return alpha >= 1 ? 255u : uint32_t(alpha * 255.0);
}

void Draw_Point(float x, float y) {
    if (ShapeVertex* v = AllocColour(PRIM_POINTLIST, 1)) Put(v, x + ox, y + oy, C());
}
void Draw_PointColour(float x, float y, uint32_t colour) {
    if (ShapeVertex* v = AllocColour(PRIM_POINTLIST, 1)) Put(v, x + ox, y + oy, K(colour));
}

void Draw_Line(float x1, float y1, float x2, float y2) {
    if (ShapeVertex* v = AllocColour(PRIM_LINELIST, 2)) {
        Put(v, x1 + ox, y1 + oy, C());
        Put(v + 1, x2 + ox, y2 + oy, C());
    }
}
void Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2) {
    if (ShapeVertex* v = AllocColour(PRIM_LINELIST, 2)) {
        Put(v, x1 + ox, y1 + oy, K(colour1));
        Put(v + 1, x2 + ox, y2 + oy, K(colour2));
    }
}

namespace {
void WideLine(float x1, float y1, float x2, float y2, float width, uint32_t c1, uint32_t c2) {
    const float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // A line without length has no direction and would divide by zero; NaN coordinates also stop
    // here.
    if (!(length > 0)) return;
    const float X1 = x1 + ox, Y1 = y1 + oy, X2 = x2 + ox, Y2 = y2 + oy, h = width * 0.5f;
    // Half the width, measured along the line. Turned by a right angle it becomes (-py, px), the
    // step from the line to its side. From (0, 0) to (10, 0) with width 4 it is (2, 0), so the
    // sides lie 2 above and 2 below.
    const float px = (X2 - X1) * h / length, py = (Y2 - Y1) * h / length;
    ShapeVertex* v = AllocColour(PRIM_TRIANGLELIST, 6);
    if (!v) return;
    // Two triangles that share a diagonal, with c1 at the start of the line and c2 at its end.
    Put(v + 0, X1 - py, Y1 + px, c1);
    Put(v + 1, X2 - py, Y2 + px, c2);
    Put(v + 2, X2 + py, Y2 - px, c2);
    Put(v + 3, X2 + py, Y2 - px, c2);
    Put(v + 4, X1 + py, Y1 - px, c1);
    Put(v + 5, X1 - py, Y1 + px, c1);
}
}  // namespace

void Draw_LineWidth(float x1, float y1, float x2, float y2, float width) { WideLine(x1, y1, x2, y2, width, C(), C()); }
void Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1, uint32_t colour2) {
    WideLine(x1, y1, x2, y2, width, K(colour1), K(colour2));
}

namespace {
void Rectangle(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, bool outline) {
    // Only the second corner is shifted, and before the sorting, so here it matters which corner
    // is passed second.
    x2 += ox;
    y2 += oy;
    const float left = std::min(x1, x2), top = std::min(y1, y2);
    float right = std::max(x1, x2), bottom = std::max(y1, y2);
    // A right or bottom edge exactly on a whole coordinate moves out by a hundredth: 20 becomes
    // 20.01, while 20.5 stays. The test sees the value after the offset.
    if (Whole(right)) right += 0.01f;
    if (Whole(bottom)) bottom += 0.01f;
    if (!outline) {
        TexVertex* v = AllocTextured(PRIM_TRIANGLELIST, 6);
        if (!v) return;
        // The colours go round from the top left: top right, bottom right, bottom left. They
        // belong to the sorted corners, so swapping x1 and x2 in a call does not swap the colours.
        Put(v + 0, left, top, c1);
        Put(v + 1, right, top, c2);
        Put(v + 2, right, bottom, c3);
        Put(v + 3, right, bottom, c3);
        Put(v + 4, left, bottom, c4);
        Put(v + 5, left, top, c1);
        return;
    }
    // The first corner is repeated to close the strip; the points below use the first four only.
    const float xs[5] = {left, right, right, left, left}, ys[5] = {top, top, bottom, bottom, top};
    const uint32_t cs[5] = {c1, c2, c3, c4, c1};
    if (TexVertex* v = AllocTextured(PRIM_LINESTRIP, 5))
        for (int i = 0; i < 5; ++i) Put(v + i, xs[i], ys[i], cs[i]);
    // The corner pixels are not always lit by the strip's ends.
    if (TexVertex* v = AllocTextured(PRIM_POINTLIST, 4))
        for (int i = 0; i < 4; ++i) Put(v + i, xs[i], ys[i], cs[i]);
}
}  // namespace

void Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline) {
    Rectangle(x1, y1, x2, y2, C(), C(), C(), C(), outline);
}
void Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          bool outline) {
    Rectangle(x1, y1, x2, y2, K(c1), K(c2), K(c3), K(c4), outline);
}

namespace {
void RoundRect(float x1, float y1, float x2, float y2, float radiusX, float radiusY, uint32_t centre, uint32_t edge,
               bool outline) {
    float right = std::max(x1, x2), bottom = std::max(y1, y2);
    // Tested before the offset is added, unlike in Rectangle.
    if (Whole(right)) right += 0.01f;
    if (Whole(bottom)) bottom += 0.01f;
    const float L = std::min(x1, x2) + ox, T = std::min(y1, y2) + oy, R = right + ox, B = bottom + oy;
    const float w = std::fabs(R - L), h = std::fabs(B - T);
    // The radii are full widths of the corner ellipse, as only half of them is used below.
    // Limiting them to the sides keeps opposite corners from overlapping.
    const float rx = std::min(w, radiusX), ry = std::min(h, radiusY);
    // hx and hy lead from the middle to the corner centres. With width 100 and radiusX 20, hx is
    // 50 - 10 = 40, and the arc's own 10 reaches the edge at 50.
    const float cx = (L + R) / 2, cy = (T + B) / 2, hx = w / 2 - rx / 2, hy = h / 2 - ry / 2;
    const DrawState& s = Draw_State();
    // A quarter of the tables per corner. The four arcs cover the whole circle only when the
    // precision is a multiple of 4.
    const int32_t n = s.circlePrecision, q = n / 4;
    std::vector<float> px, py;
    px.reserve(size_t(n) + 6);
    py.reserve(size_t(n) + 6);
    // The corner centres are listed in the order in which the tables pass through the quarters;
    // another order would cross the outline.
    const float sx[4] = {hx, -hx, -hx, hx}, sy[4] = {hy, hy, -hy, -hy};
    for (int arc = 0; arc < 4; ++arc)
        for (int32_t i = arc * q; i <= (arc + 1) * q; ++i) {
            // Each arc includes both of its end points, and joining one arc's end to the next
            // one's start draws the straight sides. Precision 24 gives 4 times 7 points, and the
            // closing one makes 29.
            px.push_back(cx + sx[arc] + rx / 2 * s.cosTable[i]);
            py.push_back(cy + sy[arc] + ry / 2 * s.sinTable[i]);
        }
    px.push_back(px.front());
    py.push_back(py.front());
    const int32_t count = int32_t(px.size());  // n + 5
    if (outline) {
        TexVertex* v = AllocTextured(PRIM_LINESTRIP, count);
        if (v)
            for (int32_t k = 0; k < count; ++k) Put(v + k, px[size_t(k)], py[size_t(k)], edge);
        return;
    }
    // One triangle from the centre to each pair of neighbouring points: 29 points take 84
    // vertices.
    TexVertex* v = AllocTextured(PRIM_TRIANGLELIST, 3 * (count - 1));
    if (!v) return;
    for (int32_t k = 0; k + 1 < count; ++k) {
        Put(v++, cx, cy, centre);
        Put(v++, px[size_t(k)], py[size_t(k)], edge);
        Put(v++, px[size_t(k) + 1], py[size_t(k) + 1], edge);
    }
}
}  // namespace

void Draw_RoundRect(float x1, float y1, float x2, float y2, float radiusX, float radiusY, bool outline) {
    RoundRect(x1, y1, x2, y2, radiusX, radiusY, C(), C(), outline);
}
void Draw_RoundRectColour(float x1, float y1, float x2, float y2, float radiusX, float radiusY, uint32_t colour1,
                          uint32_t colour2, bool outline) {
    RoundRect(x1, y1, x2, y2, radiusX, radiusY, K(colour1), K(colour2), outline);
}

void Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline) { EllipseCore(x1, y1, x2, y2, C(), C(), outline); }
void Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2, bool outline) {
    EllipseCore(x1, y1, x2, y2, K(colour1), K(colour2), outline);
}
void Draw_Circle(float x, float y, float r, bool outline) { EllipseCore(x - r, y - r, x + r, y + r, C(), C(), outline); }
void Draw_CircleColour(float x, float y, float r, uint32_t colour1, uint32_t colour2, bool outline) {
    EllipseCore(x - r, y - r, x + r, y + r, K(colour1), K(colour2), outline);
}

namespace {
void Triangle(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2, uint32_t c3,
              bool outline) {
    // The fourth point repeats the first and is used only by the outline, to close its strip.
    const float xs[4] = {x1 + ox, x2 + ox, x3 + ox, x1 + ox}, ys[4] = {y1 + oy, y2 + oy, y3 + oy, y1 + oy};
    const uint32_t cs[4] = {c1, c2, c3, c1};
    const int n = outline ? 4 : 3;
    if (TexVertex* v = AllocTextured(outline ? PRIM_LINESTRIP : PRIM_TRIANGLELIST, n))
        for (int i = 0; i < n; ++i) Put(v + i, xs[i], ys[i], cs[i]);
}
}  // namespace

void Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline) {
    Triangle(x1, y1, x2, y2, x3, y3, C(), C(), C(), outline);
}
void Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                         uint32_t c3, bool outline) {
    Triangle(x1, y1, x2, y2, x3, y3, K(c1), K(c2), K(c3), outline);
}

void Draw_Arrow(float x1, float y1, float x2, float y2, float size) {
    const float dx = x2 - x1, dy = y2 - y1, length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0)) return;
    // The head is never longer than the line; (a, b) is its length along the line's direction.
    const float s = std::min(length, size), a = dx * s / length, b = dy * s / length;
    Draw_Line(x1, y1, x2, y2);
    if (TexVertex* v = AllocTextured(PRIM_TRIANGLELIST, 3)) {
        // The base corners lie back from the tip and a third of the head's length to each side.
        // From (0, 0) to (30, 0) with size 12 they are at x 18, y 4 and -4, before the offsets.
        Put(v + 0, x2 - a - b / 3 + ox, y2 - b + a / 3 + oy, C());
        Put(v + 1, x2 + ox, y2 + oy, C());
        Put(v + 2, x2 - a + b / 3 + ox, y2 - b - a / 3 + oy, C());
    }
}

void Draw_Button(float x1, float y1, float x2, float y2, bool up) {
    // A pressed button swaps the two shades. They carry no alpha, because the colour functions put
    // in the draw alpha.
    const uint32_t light = up ? 0xFFFFFFu : 0x808080u, dark = up ? 0x808080u : 0xFFFFFFu;
    Draw_TriangleColour(x1, y1, x2, y1, x1, y2, light, light, light, false);
    Draw_TriangleColour(x1, y2, x2, y1, x2, y2, dark, dark, dark, false);
    // Drawn last, covering all but a rim of two units, where the light upper left and dark lower
    // right triangles remain visible.
    Rectangle(x1 + 2, y1 + 2, x2 - 2, y2 - 2, C(), C(), C(), C(), false);
}

void Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t minColour,
                    uint32_t midColour, uint32_t maxColour, int32_t direction, bool showBack, bool showBorder) {
    if (showBack) {
        Draw_RectangleColour(x1, y1, x2, y2, back, back, back, back, false);
        if (showBorder) Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
    }
    amount = std::min(100.0f, std::max(0.0f, amount));  // NaN ends as 0
    // An empty bar ends here, with at most its background drawn.
    if (!(amount > 0)) return;
    const float f = amount / 100;
    // Each case moves one edge and keeps the opposite one: 1 grows from the right, 2 from the top,
    // 3 from the bottom, others from the left. With x from 0 to 200 and amount 25, direction 1
    // moves x1 to 150.
    switch (direction) {
        case 1: x1 = x2 - (x2 - x1) * f; break;
        case 2: y2 = y1 + (y2 - y1) * f; break;
        case 3: y1 = y2 - (y2 - y1) * f; break;
        default: x2 = x1 + (x2 - x1) * f; break;
    }
    // Each half of the range has its own pair of colours: 25 merges the minimum and middle colours
    // by 0.5, 75 the middle and maximum colours by 0.5. Exactly 50 belongs to the lower half, with
    // factor 1.
    const uint32_t colour = amount > 50 ? Colour_Merge(midColour, maxColour, (amount - 50) / 50.0)
                                        : Colour_Merge(minColour, midColour, amount / 50.0);
    Draw_RectangleColour(x1, y1, x2, y2, colour, colour, colour, colour, false);
    // Frames the filled part only, as the coordinates were changed above; the whole bar gets its
    // frame together with the background.
    if (showBorder) Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
}

void Draw_ClearAlpha(uint32_t colour, float alpha) {
    Draw_Clear((colour & 0xFFFFFFu) | Colour_AlphaToByte(alpha) << 24);
}

// Starts over: vertices collected since an earlier begin are lost if they were not ended.
void Draw_PrimitiveBegin(int32_t kind, double value) {
    ScriptPrimitive& p = s_primitive;
    p.kind = kind;
    p.count = 0;
    p.entry = nullptr;
    p.texture = -1;
    if (value == -1) return;
    // Range and wholeness are tested before the value is converted, and NaN fails the first
    // comparison. A number that names no loadable texture goes on to be tried as a page entry
    // handle.
    if (value >= 0 && value < double(kTexturePageHandleBase) && value == std::trunc(value) &&
        GR_Texture_GetValid(int32_t(value)) && GR_Texture_EnsureLoaded(int32_t(value), true, false, false, true)) {
        p.texture = int32_t(value);
        return;
    }
    if (const TexturePageEntry* entry = TPE_FromHandle(value)) {
        const TextureRecord* page = GR_Texture_GetValid(entry->texture);
        p.entry = entry;
        p.texture = entry->texture;
        // The size divides the texture coordinates later, so a missing page or an empty size
        // counts as 1.
        p.pageWidth = page && page->width > 0 ? float(page->width) : 1.0f;
        p.pageHeight = page && page->height > 0 ? float(page->height) : 1.0f;
        return;
    }
    // Sound form: an illegal value leaves the primitive untextured rather than naming a stray id.
    Error_Report("Illegal texture supplied.");
}

// The 0, 0 is mapped like other coordinates, so on a page entry it means the entry's top left
// corner.
void Draw_Vertex(float x, float y) { PrimitiveVertex(x, y, 0, 0, C()); }
void Draw_VertexColour(float x, float y, uint32_t colour, float alpha) {
    PrimitiveVertex(x, y, 0, 0, VertexColour(colour, alpha));
}
void Draw_VertexTexture(float x, float y, float u, float v) { PrimitiveVertex(x, y, u, v, C()); }
void Draw_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha) {
    PrimitiveVertex(x, y, u, v, VertexColour(colour, alpha));
}

void Draw_PrimitiveEnd() {
    const ScriptPrimitive& p = s_primitive;
    int32_t n = p.count;
    // List kinds take whole primitives only: a stray vertex left in the batch would join the next
    // shape appended to it.
    switch (p.kind) {
        case PRIM_POINTLIST: break;
        // Five collected points draw two lines, and the fifth is left out.
        case PRIM_LINELIST: n -= n % 2; break;
        case PRIM_LINESTRIP: n = n >= 2 ? n : 0; break;
        case PRIM_TRIANGLELIST: n -= n % 3; break;
        case PRIM_TRIANGLESTRIP:
        case PRIM_TRIANGLEFAN: n = n >= 3 ? n : 0; break;
        default: return;
    }
    if (n <= 0) return;
    // Only the texture's number was kept at the begin, so its record is looked up now; without one
    // the white texture stands in.
    const TextureRecord* record = p.texture >= 0 ? GR_Texture_Get(p.texture) : nullptr;
    GRTexture* texture = record ? record->gpuTexture : WhiteTexture();
    // The collected vertices are copied, not cleared: a second end without a new begin draws them
    // again.
    if (auto* v = static_cast<TexVertex*>(VertexBuilder::AllocVerts(p.kind, texture, VF_TEXTURED, n)))
        std::copy(p.vertices, p.vertices + n, v);
}
