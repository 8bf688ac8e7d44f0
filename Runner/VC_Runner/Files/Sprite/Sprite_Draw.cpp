// Sprite drawing: frame choice, the view test and one textured quad per bitmap frame; vector,
// skeleton and nine-slice sprites go to their own painters.
#include <algorithm>
#include <cmath>

#include "Console.h"
#include "DataFile_Container.h"
#include "Game_Load.h"
#include "Graphics_DrawState.h"
#include "Graphics_DrawView.h"
#include "Graphics_Texture.h"
#include "Matrix.h"
#include "Object_Class.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"
#include "Sprite_NineSlice.h"
#include "Sprite_Vector.h"
#include "Code_Error.h"

namespace {

// Callers give angles in degrees. The plain quad calls take radians, while the skeleton, vector
// and nine-slice painters are handed the angle in degrees, so convert only on the way to a GR_
// call.
constexpr float kDegToRad = 3.1415927f / 180.0f;

// Rounds down before wrapping, so a sub-image of -0.25 goes to Sprite_WrapFrame as -1, where
// TruncFrame would hand it 0. The two must not be swapped: negative fractions would pick another
// frame.
int32_t FloorFrame(float subimg, int32_t n) {
    const double f = std::floor(double(subimg));
    // Converting a double outside the int32_t range is undefined, so such values fall back to
    // frame 0. The negated comparison also catches NaN, for which every ordered comparison is
    // false.
    if (!(std::fabs(f) < 2147483647.0)) return 0;
    return Sprite_WrapFrame(int32_t(f), n);
}
// Rounds toward zero: 2.9 gives 2 and -0.9 gives 0. DrawSimple and both instance draws choose
// their frame this way.
int32_t TruncFrame(float subimg, int32_t n) {
    // As a float the limit rounds up to 2147483648. The largest float below that is 2147483520, so
    // whatever passes still fits an int32_t.
    if (!(std::fabs(subimg) < 2147483647.0f)) return 0;
    return Sprite_WrapFrame(int32_t(subimg), n);
}

// A failed draw is only reported and the caller carries on. The code text, such as "(7) ", tells
// which draw call failed; a null name prints as nothing, since %s must not be given a null
// pointer.
void Fail(const char* code, const CSprite* s) {
    g_ErrorConsole->Output("Error attempting to draw sprite %s%s\n", code, s->m_name ? s->m_name : "");
}

// Non-null only for a bitmap sprite whose nine-slice data exists and is enabled, so callers can
// use the result both as the test and as the data. The pointer is the sprite's own, not a copy.
CNineSliceData* NineSliceOf(const CSprite* s) {
    return s->m_type == SPRITE_BITMAP && s->m_nineSlice && s->m_nineSlice->enabled ? s->m_nineSlice : nullptr;
}
// Part, general, position and tiled drawing have no nine-slice form.
bool RefuseNineSlice(const CSprite* s) {
    // A true result means the error has been reported and the caller must draw nothing.
    if (!NineSliceOf(s)) return false;
    Error_Report("This function can't be used to draw sprites that have nine-slice drawing enabled");
    return true;
}

}  // namespace

namespace {

// The sphere placed under the world matrix, tested against the planes of the view and projection
// in use: a moved or rotated view culls as it shows.
[[gnu::noinline]] bool PlacedSphereMayShow(float x, float y, float z, float radius) {
    // Points are row vectors here, so the translation sits in elements 12 to 14. With no rotation
    // or scale and m[12] = 100, a point at x = 5 is tested at 105. The radius has no direction, so
    // it takes the single world scale instead of the matrix.
    const Matrix& m = Graphics_MatrixBlock()[MATRIX_WORLD];
    const float px = x * m.m[0] + y * m.m[4] + z * m.m[8] + m.m[12];
    const float py = x * m.m[1] + y * m.m[5] + z * m.m[9] + m.m[13];
    const float pz = x * m.m[2] + y * m.m[6] + z * m.m[10] + m.m[14];
    return !Frustum_PointOutside(Graphics_GetFrustumLanes(), px, py, pz, Graphics_WorldScale() * radius);
}

// The view test under the identity, with the frustum made: Ask where the point is not finite.
// Under the identity a finite point stays itself (but for a zero's sign, which no comparison
// sees) and the radius keeps its length. Placing a point with an infinity or a NaN in it gives
// NaN on every plane, which is never outside: only a point found outside is asked whether it is
// finite (x - x is NaN when x is not).
enum class ViewAnswer { Culled, Shown, Ask };
[[gnu::always_inline]] inline ViewAnswer UnplacedView(const FrustumLanes& lanes, float x, float y, float z,
                                                      float radius) {
    // Either test gives nonzero when the sphere lies wholly beyond some plane; the frustum's
    // axisAligned flag decides which one applies.
    const uint32_t outside = lanes.axisAligned ? Frustum_AxisPlanesOutside(lanes, x, y, z, radius)
                                               : Frustum_PlanesOutside(lanes, x, y, z, radius);
    if (!outside) return ViewAnswer::Shown;
    // Each difference is 0 for a finite coordinate and NaN for an infinity or NaN, and a NaN
    // survives the sums. Comparing spread with itself then fails. This relies on IEEE arithmetic:
    // a fast-math build may fold the whole test to true.
    const float spread = (x - x) + (y - y) + (z - z);
    return spread == spread ? ViewAnswer::Culled : ViewAnswer::Ask;
}

// The sphere may be visible: tested against the room area the current pass shows, under the
// world matrix. In line in the instance draws, most of which a room of weather culls.
[[gnu::always_inline]] inline bool SphereMayShow(float x, float y, float z, float radius) {
    // While culling is suppressed everything counts as visible, so this must come before any
    // frustum work.
    if (g_CullSuppressed) return true;
    if (Graphics_WorldIsIdentity()) [[likely]] {
        const ViewAnswer answer = UnplacedView(Graphics_GetFrustumLanes(), x, y, z, radius);
        // Ask falls through to the placed test even under the identity. An infinite x times the
        // matrix's zero elements makes py and pz NaN too, which is how such a point ends up not
        // outside.
        if (answer != ViewAnswer::Ask) return answer == ViewAnswer::Shown;
    }
    return PlacedSphereMayShow(x, y, z, radius);
}

// SphereMayShow's answer from what is at hand, without a call: Ask when the world matrix's facts
// or the frustum are to be made again, the world matrix is not the identity or the point is not
// finite, where SphereMayShow answers. The instance draws' culled ones, most of a room of
// weather's, then save no registers and make no call.
[[gnu::always_inline]] inline ViewAnswer QuickView(float x, float y, float z, float radius) {
    if (g_CullSuppressed) return ViewAnswer::Shown;
    // The order matters: identity means something only once the facts are known not to be stale.
    // g_FrustumLanes is read directly below, without the getter, so a changed view has to leave
    // here or the sphere would meet old planes.
    if (g_WorldFacts.stale || g_ViewChanged || !g_WorldFacts.identity) return ViewAnswer::Ask;
    return UnplacedView(g_FrustumLanes, x, y, z, radius);
}

}  // namespace

bool Sprite_IsInView(float x, float y, float z, float radius) { return SphereMayShow(x, y, z, radius); }

// Floors the sub-image, unlike the instance draws. The view test comes first, so a culled sprite
// costs no frame lookup.
void CSprite::Draw(float subimg, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                   float alpha) const {
    if (m_frameCount <= 0) return;
    // The circle must cover the more stretched axis, and a negative scale only mirrors, hence the
    // absolute values. A cull radius of 20 with scales -3 and 2 gives 60. The angle needs no term
    // because a circle is unchanged by turning.
    const float radius = std::max(std::fabs(float(m_cullRadius) * xscale), std::fabs(float(m_cullRadius) * yscale));
    // Skeleton sprites skip this test and always reach their painter, which also gets the raw
    // sub-image instead of a wrapped frame.
    if (m_type != SPRITE_SKELETON && !Sprite_IsInView(x, y, GR_Depth, radius)) return;
    if (m_type == SPRITE_SKELETON)
        return Sprite_DrawSkeletonFrame(this, nullptr, subimg, x, y, xscale, yscale, angle, colour, alpha);
    const int32_t frame = FloorFrame(subimg, m_frameCount);
    if (m_type == SPRITE_VECTOR) {
        Sprite_DrawVector(this, frame, float(m_originX), float(m_originY), x, y, xscale, yscale, angle, colour, alpha);
        return;
    }
    if (m_type != SPRITE_BITMAP) return;
    if (CNineSliceData* nine = NineSliceOf(this)) {
        // The nine-slice painter takes a final size, not scales: a 32 wide sprite at xscale 2 is
        // passed as 64.
        NineSlice_Draw(*nine, this, x, y, float(m_width) * xscale, float(m_height) * yscale, angle, colour, alpha, frame,
                       false);
        return;
    }
    const float a = angle * kDegToRad;
    // A sprite's frames are held either as texture page entries or as textures of their own.
    // m_hasFrameEntries decides which getter is valid, and the same split recurs in the other
    // bitmap draws.
    const bool drawn = m_hasFrameEntries
                           ? GR_TPE_Draw(GetFrameEntry(frame), float(m_originX), float(m_originY), x, y, xscale, yscale,
                                         a, colour, alpha)
                           : GR_Texture_Draw(GetFrameTextureId(frame), float(m_originX), float(m_originY), x, y, xscale,
                                             yscale, a, colour, alpha);
    if (!drawn) Fail("", this);
}

// Draws at scale 1, unrotated and white, so the cull radius is used as it stands. The sub-image is
// truncated, so -0.5 is frame 0 here but -1 before wrapping in Draw.
void CSprite::DrawSimple(float subimg, float x, float y) const {
    if (m_frameCount <= 0) return;
    if (m_type != SPRITE_SKELETON && !Sprite_IsInView(x, y, GR_Depth, float(m_cullRadius))) return;
    if (m_type == SPRITE_SKELETON) return Sprite_DrawSkeletonFrame(this, nullptr, subimg, x, y, 1, 1, 0, 0xFFFFFF, 1);
    const int32_t frame = TruncFrame(subimg, m_frameCount);
    if (m_type == SPRITE_VECTOR) {
        Sprite_DrawVector(this, frame, float(m_originX), float(m_originY), x, y, 1, 1, 0, 0xFFFFFF, 1);
        return;
    }
    if (m_type != SPRITE_BITMAP) return;
    if (CNineSliceData* nine = NineSliceOf(this)) {
        // This form has no alpha argument, so the current draw alpha is fetched for the nine-slice
        // painter.
        NineSlice_Draw(*nine, this, x, y, float(m_width), float(m_height), 0, 0xFFFFFF, Draw_GetAlpha(), frame,
                       false);
        return;
    }
    // The simple quad calls take no origin, so it is subtracted here to get the top left corner: x
    // = 100 with an origin of 16 draws from 84.
    const float px = x - float(m_originX), py = y - float(m_originY);
    if (m_hasFrameEntries) {
        if (!GR_TPE_Draw_Simple(GetFrameEntry(frame), px, py)) Fail("(7) ", this);
    } else if (!GR_Texture_Draw_Simple(GetFrameTextureId(frame), px, py)) {
        Fail("(6) ", this);
    }
}

// The view test ahead of the instance draws' bodies: a culled draw, the most common kind in a
// room of weather, costs only the test.
void CSprite::DrawInstance(CInstance* inst) const {
    if (m_frameCount <= 0 || !inst) return;
    // Skeletons go straight to the body, untested, as in Draw. The body relies on the frame count
    // and null checks made just above.
    if (m_type == SPRITE_SKELETON) return DrawInstanceShown(inst);
    const float radius = std::max(std::fabs(float(m_cullRadius) * inst->m_imageXScale),
                                  std::fabs(float(m_cullRadius) * inst->m_imageYScale));
    // QuickView settles the common cases from globals. Ask hands the same radius to
    // DrawInstanceTested, so the full test judges the same circle.
    switch (QuickView(inst->m_x, inst->m_y, GR_Depth, radius)) {
    case ViewAnswer::Culled: return;
    case ViewAnswer::Shown: return DrawInstanceShown(inst);
    case ViewAnswer::Ask: return DrawInstanceTested(inst, radius, false);
    }
}

// The slower route for both instance draws. The flag must match the radius passed in: simple goes
// with the unscaled radius, since the simple body draws at scale 1.
void CSprite::DrawInstanceTested(CInstance* inst, float radius, bool simple) const {
    if (!SphereMayShow(inst->m_x, inst->m_y, GR_Depth, radius)) return;
    simple ? DrawInstanceSimpleShown(inst) : DrawInstanceShown(inst);
}

// Expects a non-null instance, a positive frame count and a view test already passed; it checks
// none of these itself.
void CSprite::DrawInstanceShown(CInstance* inst) const {
    if (m_type == SPRITE_SKELETON)
        return Sprite_DrawSkeletonFrame(this, inst, inst->GetImageIndex(), inst->m_x, inst->m_y, inst->m_imageXScale,
                                        inst->m_imageYScale, inst->m_imageAngle, inst->m_imageBlend, inst->GetImageAlpha());
    const int32_t frame = TruncFrame(inst->GetImageIndex(), m_frameCount);
    if (m_type == SPRITE_VECTOR) {
        Sprite_DrawVector(this, frame, float(m_originX), float(m_originY), inst->m_x, inst->m_y, inst->m_imageXScale,
                          inst->m_imageYScale, inst->m_imageAngle, inst->m_imageBlend, inst->GetImageAlpha());
        return;
    }
    if (m_type != SPRITE_BITMAP) return;
    if (CNineSliceData* nine = NineSliceOf(this)) {
        NineSlice_Draw(*nine, this, inst->m_x, inst->m_y, float(m_width) * inst->m_imageXScale,
                       float(m_height) * inst->m_imageYScale, inst->m_imageAngle, inst->m_imageBlend,
                       inst->GetImageAlpha(), frame, false);
        return;
    }
    // Only the plain quad wants radians; the painters above were given m_imageAngle unchanged.
    const float a = inst->m_imageAngle * kDegToRad;
    if (m_hasFrameEntries) {
        if (!GR_TPE_Draw(GetFrameEntry(frame), float(m_originX), float(m_originY), inst->m_x, inst->m_y,
                         inst->m_imageXScale, inst->m_imageYScale, a, inst->m_imageBlend, inst->GetImageAlpha()))
            Fail("(3) ", this);
    } else if (!GR_Texture_Draw(GetFrameTextureId(frame), float(m_originX), float(m_originY), inst->m_x, inst->m_y,
                                inst->m_imageXScale, inst->m_imageYScale, a, inst->m_imageBlend,
                                inst->GetImageAlpha())) {
        Fail("(4) ", this);
    }
}

// Uses only the instance's position and image index. Its scale, angle, blend and alpha are
// ignored, so the radius must stay unscaled as well.
void CSprite::DrawInstanceSimple(CInstance* inst) const {
    if (m_frameCount <= 0 || !inst) return;
    if (m_type == SPRITE_SKELETON) return DrawInstanceSimpleShown(inst);
    const float radius = float(m_cullRadius);
    switch (QuickView(inst->m_x, inst->m_y, GR_Depth, radius)) {
    case ViewAnswer::Culled: return;
    case ViewAnswer::Shown: return DrawInstanceSimpleShown(inst);
    case ViewAnswer::Ask: return DrawInstanceTested(inst, radius, true);
    }
}

// Has the same preconditions as DrawInstanceShown and draws at scale 1, unrotated and white.
void CSprite::DrawInstanceSimpleShown(CInstance* inst) const {
    if (m_type == SPRITE_SKELETON)
        return Sprite_DrawSkeletonFrame(this, inst, inst->GetImageIndex(), inst->m_x, inst->m_y, 1, 1, 0, 0xFFFFFF, 1);
    const int32_t frame = TruncFrame(inst->GetImageIndex(), m_frameCount);
    if (m_type == SPRITE_VECTOR) {
        Sprite_DrawVector(this, frame, float(m_originX), float(m_originY), inst->m_x, inst->m_y, 1, 1, 0, 0xFFFFFF, 1);
        return;
    }
    if (m_type != SPRITE_BITMAP) return;
    if (CNineSliceData* nine = NineSliceOf(this)) {
        NineSlice_Draw(*nine, this, inst->m_x, inst->m_y, float(m_width), float(m_height), 0, 0xFFFFFF,
                       Draw_GetAlpha(), frame, false);
        return;
    }
    const float px = inst->m_x - float(m_originX), py = inst->m_y - float(m_originY);
    if (m_hasFrameEntries) {
        if (!GR_TPE_Draw_Simple(GetFrameEntry(frame), px, py)) Fail("(9) ", this);
    } else if (!GR_Texture_Draw_Simple(GetFrameTextureId(frame), px, py)) {
        Fail("(8) ", this);
    }
}

// Fits the whole image into a width by height box with its top left corner at x, y, so the origin
// is passed as 0. There is no view test, and skeleton sprites draw nothing.
void CSprite::DrawStretched(int32_t frame, float x, float y, float width, float height, uint32_t colour,
                            float alpha) const {
    // The negated comparisons reject NaN along with zero and negative sizes. The sprite's own size
    // is checked because it is the divisor below.
    if (m_frameCount <= 0 || !(width > 0) || !(height > 0) || m_width <= 0 || m_height <= 0) return;
    frame = Sprite_WrapFrame(frame, m_frameCount);
    if (m_type == SPRITE_VECTOR) {
        Sprite_DrawVector(this, frame, 0, 0, x, y, width / float(m_width), height / float(m_height), 0, colour, alpha);
        return;
    }
    if (m_type != SPRITE_BITMAP) return;
    if (CNineSliceData* nine = NineSliceOf(this)) {
        // The target size goes in directly instead of as a scale, and the last argument is true
        // here, unlike in the other nine-slice calls.
        NineSlice_Draw(*nine, this, x, y, width, height, 0, colour, alpha, frame, true);
        return;
    }
    // Turns the wanted size into scales: a 32 wide sprite stretched to 96 gets 3.
    const float xs = width / float(m_width), ys = height / float(m_height);
    if (m_hasFrameEntries) {
        if (!GR_TPE_Draw(GetFrameEntry(frame), 0, 0, x, y, xs, ys, 0, colour, alpha)) Fail("(10) ", this);
    } else if (!GR_Texture_Draw(GetFrameTextureId(frame), 0, 0, x, y, xs, ys, 0, colour, alpha)) {
        Fail("(11) ", this);
    }
}

// No view test is made, since tiling can cover the view from a start point far outside it.
void CSprite::DrawTiled(int32_t frame, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                        float left, float top, float width, float height, uint32_t colour, float alpha) const {
    if (m_frameCount <= 0) return;
    if (m_type == SPRITE_VECTOR) {
        // The vector painter receives the frame before any wrapping; only the bitmap path below
        // wraps it.
        Sprite_DrawVectorTiled(this, frame, x, y, xscale, yscale, htiled, vtiled, left, top, width, height, colour,
                               alpha);
        return;
    }
    if (m_type != SPRITE_BITMAP || RefuseNineSlice(this)) return;
    frame = Sprite_WrapFrame(frame, m_frameCount);
    if (m_hasFrameEntries) {
        // The page entry call takes no area. Only the whole-texture call and the vector painter
        // use left, top, width and height.
        if (!GR_TPE_Draw_Tiled(GetFrameEntry(frame), float(m_originX), float(m_originY), x, y, xscale, yscale, htiled,
                               vtiled, colour, alpha))
            Fail("(16) ", this);
    } else if (!GR_Texture_Draw_Tiled(GetFrameTextureId(frame), float(m_originX), float(m_originY), x, y, xscale,
                                      yscale, htiled, vtiled, left, top, width, height, colour, alpha)) {
        Fail("(17) ", this);
    }
}

void CSprite::DrawPart(int32_t frame, float left, float top, float width, float height, float x, float y, float xscale,
                       float yscale, uint32_t colour, float alpha) const {
    // RefuseNineSlice stands last because it reports an error: an empty or non-bitmap sprite
    // returns silently before reaching it.
    if (m_frameCount <= 0 || m_type != SPRITE_BITMAP || RefuseNineSlice(this)) return;
    frame = Sprite_WrapFrame(frame, m_frameCount);
    if (m_hasFrameEntries) {
        // The sprite's origin is not applied: x, y is passed as given, with an angle of 0.
        if (!GR_TPE_Draw_Part(GetFrameEntry(frame), left, top, width, height, x, y, xscale, yscale, 0, colour, alpha))
            Fail("(12) ", this);
    } else if (!GR_Texture_Draw_Part(GetFrameTextureId(frame), left, top, width, height, x, y, xscale, yscale, 0,
                                     colour, alpha)) {
        Fail("(13) ", this);
    }
}

// Draws a part of the frame with a colour for each corner, turned about x, y without the sprite's
// origin.
void CSprite::DrawGeneral(int32_t frame, float left, float top, float width, float height, float x, float y,
                          float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          float alpha) const {
    if (m_frameCount <= 0) return;
    const float a = angle * kDegToRad, e = width * xscale, f = height * yscale;
    // The centre of the turned rectangle is x, y plus half its turned diagonal. Positive angles
    // turn toward smaller y: a 100 by 40 part at 0, 0 and 90 degrees has its centre at 20, -50.
    const float cx = x + 0.5f * (e * std::cos(a) + f * std::sin(a)), cy = y + 0.5f * (f * std::cos(a) - e * std::sin(a));
    // Half the diagonal is the smallest circle about that centre that holds every corner: scaled
    // sides of 30 and 40 give 25.
    if (m_type != SPRITE_SKELETON && !Sprite_IsInView(cx, cy, GR_Depth, 0.5f * std::sqrt(e * e + f * f))) return;
    // Coming after the view test, the nine-slice error is reported only for a draw that may show.
    if (m_type != SPRITE_BITMAP || RefuseNineSlice(this)) return;
    frame = Sprite_WrapFrame(frame, m_frameCount);
    if (m_hasFrameEntries) {
        if (!GR_TPE_Draw_General(GetFrameEntry(frame), left, top, width, height, x, y, xscale, yscale, a, c1, c2, c3,
                                 c4, alpha))
            Fail("(14) ", this);
    } else if (!GR_Texture_Draw_General(GetFrameTextureId(frame), left, top, width, height, x, y, xscale, yscale, a,
                                        c1, c2, c3, c4, alpha)) {
        Fail("(15) ", this);
    }
}

void CSprite::DrawPos(int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                      uint32_t colour, float alpha) const {
    // Free corner placement exists only for page entries, so a sprite with separate textures
    // returns without drawing or reporting.
    if (m_frameCount <= 0 || m_type != SPRITE_BITMAP || !m_hasFrameEntries || RefuseNineSlice(this)) return;
    frame = Sprite_WrapFrame(frame, m_frameCount);
    if (!GR_TPE_Draw_Pos(GetFrameEntry(frame), x1, y1, x2, y2, x3, y3, x4, y4, colour, alpha)) Fail("(5) ", this);
}

// ---- The draws the room draw asks for by sprite ----

// The instance draws' view tests taken in line here: this is where a room of weather's culled
// draws come, and the test is all they cost.
[[gnu::flatten]] void Sprite_DrawForInstance(CInstance* inst, bool simple) {
    // An index with no sprite draws nothing. The instance itself must not be null, as its sprite
    // index is read before the null checks in the instance draws.
    if (const CSprite* s = Sprite_Get(inst->m_spriteIndex)) simple ? s->DrawInstanceSimple(inst) : s->DrawInstance(inst);
}
void Sprite_DrawById(int32_t sprite, float subimg, float x, float y, float xs, float ys, float angle, uint32_t colour,
                     float alpha) {
    if (const CSprite* s = Sprite_Get(sprite)) s->Draw(subimg, x, y, xs, ys, angle, colour, alpha);
}
void Sprite_DrawPartById(int32_t sprite, int32_t frame, float left, float top, float w, float h, float x, float y,
                         float xs, float ys, uint32_t colour, float alpha) {
    if (const CSprite* s = Sprite_Get(sprite)) s->DrawPart(frame, left, top, w, h, x, y, xs, ys, colour, alpha);
}
void Sprite_DrawBackgroundById(int32_t sprite, int32_t frame, float x, float y, float xs, float ys, bool htiled,
                               bool vtiled, uint32_t colour, float alpha) {
    // Held as non-const because the origin is changed for the length of the call.
    CSprite* s = Sprite_Get(sprite);
    if (!s) return;
    // Backgrounds tile from the image's corner, whatever the sprite's origin.
    const int32_t ox = s->m_originX, oy = s->m_originY;
    // DrawTiled reads the origin from the sprite itself, so it is zeroed here and must be put back
    // afterwards, or later draws of this sprite would be shifted.
    s->m_originX = s->m_originY = 0;
    const ViewBounds v = Draw_VisibleRect();
    // The visible rectangle comes as edges while DrawTiled wants a size: left 100 and right 740
    // become a width of 640.
    s->DrawTiled(frame, x, y, xs, ys, htiled, vtiled, v.left, v.top, v.right - v.left, v.bottom - v.top, colour, alpha);
    s->m_originX = ox;
    s->m_originY = oy;
}
// On a false return w and h are left untouched. Neither pointer may be null when the sprite
// exists.
bool Sprite_GetSize(int32_t sprite, int32_t* w, int32_t* h) {
    const CSprite* s = Sprite_Get(sprite);
    if (!s) return false;
    *w = s->m_width;
    *h = s->m_height;
    return true;
}

// Replaces the page index in each frame entry with that page's texture id, in place. It can be
// called again: sprites already done are skipped.
void Sprite_ResolvePageTextures() {
    const std::vector<GameTextureEntry>& pages = Game_Tables().textures;
    // With no pages nothing is marked as resolved, so a later call can still do the work.
    if (pages.empty()) return;
    for (int32_t i = 0; i < Sprite_Count(); ++i) {
        CSprite* s = Sprite_Get(i);
        // The flag prevents a second pass from taking an id for a page index. Sprites with
        // m_entriesOwned set keep their entries as they are.
        if (!s || s->m_entriesOwned || s->m_pageTexturesResolved) continue;
        // If page 2 has id 7, an entry holding 2 becomes 7. A negative index, or one past the last
        // page, becomes -1.
        for (TexturePageEntry& e : s->m_frameEntries)
            e.texture = e.texture >= 0 && size_t(e.texture) < pages.size() ? int16_t(pages[size_t(e.texture)].id)
                                                                             : int16_t(-1);
        // Set only after the sprite's whole entry list has been translated, since the flag covers
        // all of it.
        s->m_pageTexturesResolved = true;
    }
}

namespace {

// The page ids are looked up only after the textures have loaded; a failed load returns false with
// the entries still holding page indices.
bool ReadTexturesChunk(const DataChunk& chunk, const DataFileView& file) {
    if (!Game_LoadTextures(chunk, file)) return false;
    Sprite_ResolvePageTextures();
    return true;
}

}  // namespace

// Only registers the reader. Textures are loaded and entries resolved later, when the TXTR chunk
// is read in the second pass, so this has to run before that pass.
void Sprite_InitTextures() {
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("TXTR"), ReadTexturesChunk);
}
