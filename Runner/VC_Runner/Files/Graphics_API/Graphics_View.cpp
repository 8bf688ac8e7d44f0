/*
 * Keeps the current view area and its bounds, the viewport, the display size and the culling
 * planes. One path builds a view and a projection from an area and hands them to the matrix block;
 * the other reads an area back out of a camera's matrices and only stores it. Both go through
 * Graphics_StoreViewArea, so area and bounds change together. The planes are made on demand from
 * the matrix block: the matrix setters raise g_ViewChanged, and Graphics_GetFrustum lowers it once
 * the planes match.
 */
#include "Graphics_View.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/VertexBuilderM.h"
#include "RecentResults.h"

namespace {

struct ViewState {
    int32_t displayWidth = 0, displayHeight = 0;
    float viewArea[5] = {};
    ViewBounds bounds{};
    int32_t viewport[4] = {};
} s_view;

}  // namespace

// Below a thousandth of a degree the rectangle counts as unturned and is only widened by 0.999 on
// each side. Otherwise this is the upright box around the rectangle turned about its centre,
// without that margin: 200 x 100 at (0, 0) turned by 90 degrees gives w = 100 and h = 200, so the
// box runs from (50, -50) to (150, 150).
ViewBounds Graphics_ComputeViewBounds(float x, float y, float width, float height, float angle) {
    if (std::fabs(angle) < 0.001f) return {x - 0.999f, y - 0.999f, x + width + 0.999f, y + height + 0.999f};
    const double radians = angle * 3.14159265358979323846 / 180.0;
    const float ca = static_cast<float>(std::fabs(std::cos(radians)));
    const float sa = static_cast<float>(std::fabs(std::sin(radians)));
    const float w = ca * width + sa * height;
    const float h = sa * width + ca * height;
    return {x + (width - w) / 2, y + (height - h) / 2, x + (width + w) / 2, y + (height + h) / 2};
}

ViewBounds Graphics_GetViewBounds() { return s_view.bounds; }
void Graphics_GetViewArea(float area[5]) { std::memcpy(area, s_view.viewArea, sizeof s_view.viewArea); }

void Graphics_StoreViewArea(float x, float y, float width, float height, float angle) {
    const float area[5] = {x, y, width, height, angle};
    std::memcpy(s_view.viewArea, area, sizeof area);
    s_view.bounds = Graphics_ComputeViewBounds(x, y, width, height, angle);
}

void Graphics_UpdateViewArea(const Matrix& view, const Matrix& projection, const Matrix* inverseView,
                             const Matrix* inverseViewProjection, float roomWidth, float roomHeight) {
    // Element 11 carries depth into w: the perspective builders set it to 1, the orthographic one
    // leaves it 0.
    if (projection.m[11] != 0.0f) {
        Graphics_StoreViewArea(0, 0, roomWidth > 0 ? roomWidth : 1, roomHeight > 0 ? roomHeight : 1, 0);
        return;
    }
    Matrix inverse;
    if (inverseViewProjection) {
        inverse = *inverseViewProjection;
    } else {
        Matrix_Multiply(inverse, view, projection);
        Matrix_Invert(inverse);  // a singular product stays as it is
    }
    // The inverse view holds the camera's position in elements 12 and 13. The inversion works on a
    // copy, so the caller's view stays as it was.
    Matrix eye = inverseView ? *inverseView : view;
    if (!inverseView) Matrix_Invert(eye);
    // The clip-space axes mapped back as positions: row 0 spans the width, row 1 the height. The
    // area depends on those two rows and the eye's position alone; a camera put back by a surface
    // reset asks for one of the last few again.
    const float* r0 = inverse.m;
    const float* u = inverse.m + 4;
    using Read = std::array<float, 8>;
    using Area = std::array<float, 5>;
    static RecentResults<Read, Area, 4> derived;
    // The key must hold every value the lines below read; a new input to the formula that is left
    // out here would bring back areas made for another camera.
    const Read read = {r0[0], r0[1], r0[2], u[0], u[1], u[2], eye.m[12], eye.m[13]};
    if (const Area* a = derived.Find(read)) return Graphics_StoreViewArea((*a)[0], (*a)[1], (*a)[2], (*a)[3], (*a)[4]);
    // Clip space runs from -1 to 1, so each row's length is half an extent. With halfW = 160,
    // halfH = 90 and the eye at (320, 240), the area is (160, 150, 320, 180).
    const float halfW = std::sqrt(r0[0] * r0[0] + r0[1] * r0[1] + r0[2] * r0[2]);
    const float halfH = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    const float w = 2 * halfW, h = 2 * halfH;
    float angle = 0;
    if (halfH > 0) {
        const double pi2 = 2 * 3.14159265358979323846;
        // Rounding can push the ratio just past 1, where acos gives NaN, hence the clamp. acos
        // alone covers 0 to 180 degrees; the sign of u[0] picks the other half, so u along +x
        // gives 90 and along -x gives 360 - 90 = 270.
        double a = std::acos(std::clamp(double(u[1]) / halfH, -1.0, 1.0));
        if (u[0] / halfH < 0) a = pi2 - a;
        angle = float(360.0 * a / pi2);
    }
    const Area area = {eye.m[12] - w / 2, eye.m[13] - h / 2, w, h, angle};
    derived.Keep(read, area);
    Graphics_StoreViewArea(area[0], area[1], area[2], area[3], area[4]);
}

FrustumLanes g_FrustumLanes{};

namespace {
Frustum s_frustum{};
int32_t s_frustumBuilds = 0;

void StoreAxisPlanes(const Frustum& f, FrustumLanes& lanes) {
    const FrustumPlane &left = f.planes[0], &right = f.planes[1], &top = f.planes[2], &bottom = f.planes[3];
    const FrustumPlane &nearPlane = f.planes[4], &farPlane = f.planes[5];
    // The comparison is exact, since one small factor left out would change a sum. The rows below
    // are filled either way, so they stand for the planes only while this flag is true.
    lanes.axisAligned = left.b == 0 && left.c == 0 && right.b == 0 && right.c == 0 && top.a == 0 && top.c == 0 &&
                        bottom.a == 0 && bottom.c == 0 && nearPlane.a == 0 && nearPlane.b == 0 && farPlane.a == 0 &&
                        farPlane.b == 0;
    const float factors[4] = {left.a, right.a, top.b, bottom.b}, distances[4] = {left.d, right.d, top.d, bottom.d};
    const float depthFactors[4] = {nearPlane.c, farPlane.c, 0, 0}, depthDistances[4] = {nearPlane.d, farPlane.d, 0, 0};
    std::memcpy(lanes.axisFactor, factors, sizeof factors);
    std::memcpy(lanes.axisDistance, distances, sizeof distances);
    std::memcpy(lanes.depthFactor, depthFactors, sizeof depthFactors);
    std::memcpy(lanes.depthDistance, depthDistances, sizeof depthDistances);
}
}  // namespace

Frustum Frustum_FromMatrix(const Matrix& m) {
    auto column = [&m](int c) { return FrustumPlane{m.m[c], m.m[4 + c], m.m[8 + c], m.m[12 + c]}; };
    auto add = [](FrustumPlane p, FrustumPlane q, float sign) {
        return FrustumPlane{p.a + sign * q.a, p.b + sign * q.b, p.c + sign * q.c, p.d + sign * q.d};
    };
    const FrustumPlane c0 = column(0), c1 = column(1), c2 = column(2), c3 = column(3);
    // With row vectors, clip x is the point times column 0 and w the point times column 3, so x >=
    // -w becomes column 3 plus column 0. Depth starts at 0 rather than -w, which is why the near
    // plane is column 2 alone.
    Frustum f{{add(c3, c0, 1), add(c3, c0, -1), add(c3, c1, -1), add(c3, c1, 1), c2, add(c3, c2, -1)}};
    for (FrustumPlane& p : f.planes) {
        const float length = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
        // Unit normals make d and the tests' slack plain distances: an unmoved orthographic view
        // 200 wide gives a left plane (0.01, 0, 0, 1), which becomes (1, 0, 0, 100). A plane
        // without a normal is left undivided.
        if (length > 0) p = {p.a / length, p.b / length, p.c / length, p.d / length};
    }
    return f;
}

const Frustum& Graphics_GetFrustum() {
    if (g_ViewChanged) {
        Matrix viewProjection;
        Matrix_Multiply(viewProjection, Graphics_MatrixBlock()[MATRIX_VIEW], Graphics_MatrixBlock()[MATRIX_PROJECTION]);
        s_frustum = Frustum_FromMatrix(viewProjection);
        // Entries 6 and 7 of each row are not written and keep the zeros they started with.
        for (int i = 0; i < 6; ++i) {
            const FrustumPlane& p = s_frustum.planes[i];
            g_FrustumLanes.a[i] = p.a;
            g_FrustumLanes.b[i] = p.b;
            g_FrustumLanes.c[i] = p.c;
            g_FrustumLanes.d[i] = p.d;
        }
        StoreAxisPlanes(s_frustum, g_FrustumLanes);
        ++s_frustumBuilds;
        // Lowered only after both the planes and the lanes are made, as the inline lane reader
        // relies on this one flag for its copy too.
        g_ViewChanged = false;
    }
    return s_frustum;
}
int32_t Graphics_FrustumBuilds() { return s_frustumBuilds; }

void Graphics_SetViewArea(float x, float y, float width, float height, float angle) {
    Graphics_StoreViewArea(x, y, width, height, angle);
    // The matrices follow from the area alone, and a frame asks for the same area again and again.
    using Area = std::array<float, 5>;
    using ViewAndProjection = std::array<Matrix, 2>;
    static RecentResults<Area, ViewAndProjection, 1> made;
    const Area area = {x, y, width, height, angle};
    // Declared outside the branch because matrices may point to it until the call at the end.
    ViewAndProjection built;
    const ViewAndProjection* matrices = made.Find(area);
    if (!matrices) {
        const double radians = -angle * 3.14159265358979323846 / 180.0;
        // The eye looks along +z from -16000, so near 1 and far 32000 cover depths from -15999 to
        // 16000. The negative height below flips y, so that room y grows downwards on the screen.
        const float eye[3] = {x + width / 2, y + height / 2, -16000.0f};
        const float at[3] = {x + width / 2, y + height / 2, 0.0f};
        const float up[3] = {static_cast<float>(std::sin(radians)), static_cast<float>(std::cos(radians)), 0.0f};
        Matrix_BuildLookAt(built[0], eye, at, up);
        Matrix_BuildOrthographic(built[1], width, -height, 1.0f, 32000.0f);
        made.Keep(area, built);
        matrices = &built;
    }
    Graphics_SetMatrices(nullptr, &(*matrices)[0], &(*matrices)[1]);
}

void Graphics_SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!GR_D3D_Device) return;
    // Flushed before the viewport changes, so vertices batched under the old one are not drawn
    // with the new.
    VertexBuilder::Flush();
    Graphics_StoreViewport(x, y, width, height);
    GR_SetViewportAndScissor(x, y, width, height);
}

// All four pointers are written unchecked, so none may be null.
void Graphics_GetViewport(int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    *x = s_view.viewport[0];
    *y = s_view.viewport[1];
    *width = s_view.viewport[2];
    *height = s_view.viewport[3];
}

void Graphics_SetDisplaySize(int32_t width, int32_t height) {
    // An unchanged size returns before the viewport and view area are touched, so a view set since
    // then survives. A changed size replaces both with the whole display, unturned.
    if (width == s_view.displayWidth && height == s_view.displayHeight) return;
    Graphics_StoreDisplaySize(width, height);
    Graphics_SetViewport(0, 0, width, height);
    Graphics_SetViewArea(0, 0, static_cast<float>(width), static_cast<float>(height), 0);
}

void Graphics_GetDisplaySize(int32_t* width, int32_t* height) {
    *width = s_view.displayWidth;
    *height = s_view.displayHeight;
}

void Graphics_StoreViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t v[4] = {x, y, width, height};
    std::memcpy(s_view.viewport, v, sizeof v);
}

// A size stored here also counts as the current one for Graphics_SetDisplaySize, which then does
// nothing when given the same size.
void Graphics_StoreDisplaySize(int32_t width, int32_t height) {
    s_view.displayWidth = width;
    s_view.displayHeight = height;
}
