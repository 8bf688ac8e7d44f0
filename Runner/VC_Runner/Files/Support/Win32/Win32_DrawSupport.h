// Small drawing services beside the window code: colour conversions between the colour word and
// hue, saturation and value, merging and multiplying colours, the layer depth range and the
// current layer depth, and the camera a surface copy draws with.
#pragma once

#include <cstdint>

#include "Support_Colour.h"


// Blue, green, red.
struct ColourTriple {
    uint8_t bytes[3] = {};
};
void ColourTriple_Set(ColourTriple& triple, uint8_t red, uint8_t green, uint8_t blue);
uint32_t ColourTriple_ToColour(const ColourTriple& triple);


// The drawing layer's vertical flip (+1 or -1) and its switch that skips the sprites' test
// against the view volume.
extern int32_t g_DrawVerticalFlip;
extern bool g_SkipViewVolumeTest;
struct CopyCameraProjection {
    bool orthographic = false;
    float nearZ = 0, farZ = 0;
};
const CopyCameraProjection& Surface_CopyCameraProjection();
// Installs a camera looking at (x, y, width, height) turned by angle degrees, orthographic from
// 1 to 32000, and switches the view-volume test off; the caller restores what it saved.
void Surface_SetCopyCamera(float x, float y, float width, float height, float angle);
struct Matrix;
void Surface_BuildCopyCamera(float x, float y, float width, float height, float angle, Matrix* view,
                             Matrix* projection);
