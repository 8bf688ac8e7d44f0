/*
 * Packs colours into one integer and builds the camera for surface copies. Surface_BuildCopyCamera
 * only fills two matrices, reading g_DrawVerticalFlip at that moment. Surface_SetCopyCamera hands
 * them to Graphics_SetMatrix and updates the shared state, s_copyProjection and
 * g_SkipViewVolumeTest.
 */
#include "Win32_DrawSupport.h"

#include <algorithm>
#include <cmath>

#include "Matrix.h"

namespace {

CopyCameraProjection s_copyProjection;

}  // namespace

int32_t g_DrawVerticalFlip = 1;
bool g_SkipViewVolumeTest = false;

void ColourTriple_Set(ColourTriple& triple, uint8_t red, uint8_t green, uint8_t blue) {
    triple.bytes[0] = blue;
    triple.bytes[1] = green;
    triple.bytes[2] = red;
}

uint32_t ColourTriple_ToColour(const ColourTriple& triple) {
    // Red ends up lowest: red 255, green 128, blue 0 gives 128 * 256 + 255 = 33023.
    return uint32_t(triple.bytes[0]) * 65536 + uint32_t(triple.bytes[1]) * 256 + triple.bytes[2];
}

const CopyCameraProjection& Surface_CopyCameraProjection() { return s_copyProjection; }

void Surface_BuildCopyCamera(float x, float y, float width, float height, float angle, Matrix* view,
                             Matrix* projection) {
    const float cx = x + width / 2, cy = y + height / 2;
    const float radians = -angle * 3.14159265358979f / 180.0f;
    // Angle 0 gives up (0, 1, 0), and 90 gives (-1, 0, 0).
    const float eye[3] = {cx, cy, -16000.0f}, at[3] = {cx, cy, 0}, up[3] = {std::sin(radians), std::cos(radians), 0};
    Matrix_BuildLookAt(*view, eye, at, up);
    Matrix_BuildOrthographic(*projection, width, -height * float(g_DrawVerticalFlip), 1.0f, 32000.0f);
}

void Surface_SetCopyCamera(float x, float y, float width, float height, float angle) {
    Matrix view, projection;
    Surface_BuildCopyCamera(x, y, width, height, angle, &view, &projection);
    Graphics_SetMatrix(MATRIX_VIEW, view);
    // The range must match the one Surface_BuildCopyCamera passes to Matrix_BuildOrthographic.
    s_copyProjection = {true, 1.0f, 32000.0f};
    Graphics_SetMatrix(MATRIX_PROJECTION, projection);
    g_SkipViewVolumeTest = true;
}
