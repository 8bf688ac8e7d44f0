// The 2D view: the area of the room shown and the bounds around it, the frustum a draw is culled
// by, the viewport on the render target and the display size the view falls back to. The room
// draw, the cameras and the surfaces set it for every view they draw; it knows nothing of the
// device but the viewport it hands on.
#pragma once

#include <cstdint>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "Matrix.h"

struct ViewBounds { float left, top, right, bottom; };
void Graphics_SetViewArea(float x, float y, float width, float height, float angle);
// The last view area set: x, y, width, height, angle.
void Graphics_GetViewArea(float area[5]);
ViewBounds Graphics_ComputeViewBounds(float x, float y, float width, float height, float angle);
ViewBounds Graphics_GetViewBounds();
// The view area a camera's matrices show (either inverse may be null: computed here). A
// perspective projection shows the whole room, roomWidth x roomHeight (1 x 1 when not positive).
void Graphics_UpdateViewArea(const Matrix& view, const Matrix& projection, const Matrix* inverseView,
                             const Matrix* inverseViewProjection, float roomWidth, float roomHeight);
// Stores a view area and its bounds without touching the matrices.
void Graphics_StoreViewArea(float x, float y, float width, float height, float angle);

// The view frustum of the current view and projection: planes {a, b, c, d} with (a, b, c) of
// length 1, in the order left, right, top, bottom, near, far; a point p is inside a plane when
// a p.x + b p.y + c p.z + d >= 0.
struct FrustumPlane { float a, b, c, d; };
struct Frustum { FrustumPlane planes[6]; };
Frustum Frustum_FromMatrix(const Matrix& viewProjection);
// Rebuilt only after the view or the projection changed.
const Frustum& Graphics_GetFrustum();
// The same planes by component, four planes to a row (the last two of the second row are 0 and
// never asked), so that a point meets all six at once.
struct FrustumLanes {
    alignas(16) float a[8];
    alignas(16) float b[8];
    alignas(16) float c[8];
    alignas(16) float d[8];
    // Of an unturned flat view: the left and right planes ask x only, the top and bottom y only,
    // near and far z only (every other factor a zero). Their factors and distances then sit one
    // row for x and y (left, right, top, bottom), one for z (near, far, then 0 and never asked).
    bool axisAligned;
    alignas(16) float axisFactor[4];
    alignas(16) float axisDistance[4];
    alignas(16) float depthFactor[4];
    alignas(16) float depthDistance[4];
};
// Kept with the frustum; read in line, as every sprite's view test asks.
extern FrustumLanes g_FrustumLanes;
inline const FrustumLanes& Graphics_GetFrustumLanes() {
    if (g_ViewChanged) Graphics_GetFrustum();
    return g_FrustumLanes;
}
// The planes (bit i for plane i) that the point lies more than `slack` outside of:
// a p.x + b p.y + c p.z + d < -slack, summed in that order, so each plane gives the bits a test
// of it alone gives. NaN is never outside.
inline uint32_t Frustum_PlanesOutside(const FrustumLanes& f, float x, float y, float z, float slack) {
#if defined(__SSE__)
    const __m128 px = _mm_set1_ps(x), py = _mm_set1_ps(y), pz = _mm_set1_ps(z), limit = _mm_set1_ps(-slack);
    auto row = [&](int i) {
        const __m128 ax = _mm_mul_ps(_mm_load_ps(f.a + i), px), by = _mm_mul_ps(_mm_load_ps(f.b + i), py);
        const __m128 cz = _mm_mul_ps(_mm_load_ps(f.c + i), pz);
        return uint32_t(
            _mm_movemask_ps(_mm_cmplt_ps(_mm_add_ps(_mm_add_ps(_mm_add_ps(ax, by), cz), _mm_load_ps(f.d + i)), limit)));
    };
    return (row(0) | row(4) << 4) & 0x3Fu;
#else
    uint32_t outside = 0;
    for (int i = 0; i < 6; ++i)
        if (f.a[i] * x + f.b[i] * y + f.c[i] * z + f.d[i] < -slack) outside |= 1u << i;
    return outside;
#endif
}
// The same bits for a finite point when f.axisAligned: a zero factor times a finite coordinate
// is a zero, which leaves every sum as it was but for a zero's sign, which no comparison sees.
inline uint32_t Frustum_AxisPlanesOutside(const FrustumLanes& f, float x, float y, float z, float slack) {
#if defined(__SSE__)
    const __m128 limit = _mm_set1_ps(-slack);
    const __m128 across = _mm_add_ps(_mm_mul_ps(_mm_load_ps(f.axisFactor), _mm_set_ps(y, y, x, x)),
                                     _mm_load_ps(f.axisDistance));
    const __m128 deep = _mm_add_ps(_mm_mul_ps(_mm_load_ps(f.depthFactor), _mm_set1_ps(z)), _mm_load_ps(f.depthDistance));
    return (uint32_t(_mm_movemask_ps(_mm_cmplt_ps(across, limit))) |
            uint32_t(_mm_movemask_ps(_mm_cmplt_ps(deep, limit))) << 4) & 0x3Fu;
#else
    const float at[6] = {x, x, y, y, z, z};
    uint32_t outside = 0;
    for (int i = 0; i < 6; ++i) {
        const float factor = i < 4 ? f.axisFactor[i] : f.depthFactor[i - 4];
        const float distance = i < 4 ? f.axisDistance[i] : f.depthDistance[i - 4];
        if (factor * at[i] + distance < -slack) outside |= 1u << i;
    }
    return outside;
#endif
}
inline bool Frustum_PointOutside(const FrustumLanes& f, float x, float y, float z, float slack) {
    return Frustum_PlanesOutside(f, x, y, z, slack) != 0;
}
int32_t Graphics_FrustumBuilds();  // builds so far, for tests
void Graphics_SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
void Graphics_GetViewport(int32_t* x, int32_t* y, int32_t* width, int32_t* height);
void Graphics_SetDisplaySize(int32_t width, int32_t height);
void Graphics_GetDisplaySize(int32_t* width, int32_t* height);
// What the device has just set itself, stored without a call back to it: the viewport of a new
// back buffer (the whole of it), and the display size start-up begins with.
void Graphics_StoreViewport(int32_t x, int32_t y, int32_t width, int32_t height);
void Graphics_StoreDisplaySize(int32_t width, int32_t height);
