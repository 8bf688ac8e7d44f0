#include "Graphics_DrawView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/ShaderM.h"
#include "Graphics_DrawState.h"
#include "Graphics_Surface.h"
#include "Matrix.h"
#include "Win32_Mapping.h"
#include "Win32_WindowM.h"

bool g_DrawingGUI = false;

namespace {

bool s_haveVisibleRect = false;
ViewBounds s_visibleRect{0, 0, 0, 0};

ViewBounds GUIRect(float scaleX, float scaleY, float offsetX, float offsetY) {
    const float W = float(Display_WindowWidth()), H = float(Display_WindowHeight());
    return {std::floor((-W / 2 - offsetX) / scaleX), std::floor((-H / 2 - offsetY) / scaleY),
            std::ceil((W / 2 - offsetX) / scaleX), std::ceil((H / 2 - offsetY) / scaleY)};
}


}  // namespace

ViewBounds Draw_VisibleRect() { return s_haveVisibleRect ? s_visibleRect : Graphics_GetViewBounds(); }
void Draw_SetVisibleRect(const ViewBounds& rect) {
    s_visibleRect = rect;
    s_haveVisibleRect = true;
}
void Draw_ForgetVisibleRect() { s_haveVisibleRect = false; }

bool Draw_QuadMayShow(const float* xs, const float* ys) {
    if (g_CullSuppressed || g_CurrentShader) return true;
    const Matrix& m = Graphics_MatrixBlock()[MATRIX_WORLD];
    const FrustumLanes& planes = Graphics_GetFrustumLanes();
    // A pixel's worth of slack (in room units) beyond each plane, for the device's own rounding
    // at the view's edge.
    constexpr float kSlack = 1.0f;
    // Hidden only when every corner, placed under the world matrix, is outside one same plane: a
    // quad in view is done with its first corner. A NaN distance never counts as outside, so a
    // NaN or infinite corner is left to the device.
    uint32_t outsideAll = 0x3Fu;
    for (int i = 0; i < 4 && outsideAll; ++i) {
        const float x = xs[i], y = ys[i];
        const float px = x * m.m[0] + y * m.m[4] + GR_Depth * m.m[8] + m.m[12];
        const float py = x * m.m[1] + y * m.m[5] + GR_Depth * m.m[9] + m.m[13];
        const float pz = x * m.m[2] + y * m.m[6] + GR_Depth * m.m[10] + m.m[14];
        outsideAll &= Frustum_PlanesOutside(planes, px, py, pz, kSlack);
    }
    return outsideAll == 0;
}

int32_t Display_WindowWidth() { return std::max(GR_D3D_BackBufferWidth(), 1); }
int32_t Display_WindowHeight() { return std::max(GR_D3D_BackBufferHeight(), 1); }

bool AppSurface_InUse() {
    return Mapping_World().surfaceInUse && Surface_Exists(Surface_GetApplicationSurface());
}

void Display_ComputeGUITransform(Matrix* view, Matrix* inverse, float* scaleX, float* scaleY, float* offsetX,
                                 float* offsetY) {
    const DisplaySettings& d = Display_Settings();
    const MappingWorld& world = Mapping_World();
    const int32_t W = Display_WindowWidth(), H = Display_WindowHeight();
    const bool surface = AppSurface_InUse();
    const float guiW = float(d.guiWidth >= 0 ? d.guiWidth : surface ? world.surfaceWidth : W);
    const float guiH = float(d.guiHeight >= 0 ? d.guiHeight : surface ? world.surfaceHeight : H);
    float sx = 1, sy = 1, ox = 0, oy = 0;
    if (d.guiMaximise) {
        ox = (d.guiOffsetX == kGuiOffsetNotGiven ? 0.0f : d.guiOffsetX) - std::floor(float(W) / 2);
        oy = (d.guiOffsetY == kGuiOffsetNotGiven ? 0.0f : d.guiOffsetY) - std::floor(float(H) / 2);
        sx = d.guiScaleX;
        sy = d.guiScaleY;
    } else {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        Window_GetDrawArea(&left, &top, &right, &bottom);
        const float w = float(right - left), h = float(bottom - top);
        sx = guiW > 0 ? w / guiW : 1;
        sy = guiH > 0 ? h / guiH : 1;
        ox = -w / 2;
        oy = -h / 2;
    }
    // A zero scale would make the inverse (the mouse's GUI position) infinite.
    if (sx == 0 || !std::isfinite(sx)) sx = 1;
    if (sy == 0 || !std::isfinite(sy)) sy = 1;
    Matrix_Identity(*view);
    view->m[0] = sx;
    view->m[5] = sy;
    view->m[12] = ox;
    view->m[13] = oy;
    view->m[14] = 16000.0f;
    Matrix_Identity(*inverse);
    inverse->m[0] = 1 / sx;
    inverse->m[5] = 1 / sy;
    inverse->m[12] = -(float(W) / 2 + ox) / sx;
    inverse->m[13] = -(float(H) / 2 + oy) / sy;
    inverse->m[14] = -1;
    *scaleX = sx;
    *scaleY = sy;
    *offsetX = ox;
    *offsetY = oy;
}

namespace {
// The GUI view matrix set on the device (with the projection, when given), the inverse kept for
// the mouse; the GUI rectangle.
ViewBounds ApplyGUITransform(const Matrix* projection) {
    Matrix view, inverse;
    float sx, sy, ox, oy;
    Display_ComputeGUITransform(&view, &inverse, &sx, &sy, &ox, &oy);
    std::memcpy(Mapping_World().guiTransform, inverse.m, sizeof inverse.m);
    Graphics_SetMatrices(nullptr, &view, projection);
    return GUIRect(sx, sy, ox, oy);
}
}  // namespace

void Display_UpdateGUISize() { Draw_SetVisibleRect(ApplyGUITransform(nullptr)); }

void Display_ResetGUIView() {
    Graphics_SetViewport(0, 0, Display_WindowWidth(), Display_WindowHeight());
    Matrix projection;
    Matrix_BuildOrthographic(projection, float(Display_WindowWidth()), -float(Display_WindowHeight()), 1.0f, 32000.0f);
    Draw_SetVisibleRect(ApplyGUITransform(&projection));
}

