// The one drawing state of the main thread: draw colour and alpha, circle precision and its
// tables, the corner-identifier flag, the draw toggles, the 2D draw depth and the quad colours
// every textured quad takes.
#pragma once

#include <cstdint>

struct DrawState {
    uint32_t colour = 0xFF000000u;  // the alpha byte included
    int32_t alpha = 255;
    uint32_t defaultColour = 0xFFFFFFFFu;
    int32_t circlePrecision = 24;
    float cosTable[68] = {}, sinTable[68] = {};
    bool cornerId = false;
    bool drawEvent = true;
    bool skeletonBlendModes = false;
    bool swfAA = false;
    float swfAALevel = 1.0f;
};
DrawState& Draw_State();

// The z of every 2D vertex; the room draw sets it per layer.
extern float GR_Depth;
constexpr float kLayerDepthMin = -16000.0f, kLayerDepthMax = 16000.0f;
float Layer_ClampCoordinate(float value);  // NaN passes through
// GR_Depth := the depth clamped to the layer range; returns the far end of the range.
float Layer_SetCurrentDepth(float depth);
float Layer_GetCurrentDepth();

// Start-up: the whole state back to its initial values, the circle tables for 24 segments.
void Draw_PrepareStatics();
void Draw_InitCircleTable(int32_t segments);
void Draw_SetColour(uint32_t colour);
uint32_t Draw_SetColour_Word(uint32_t colour);  // returns the new colour word
uint32_t Draw_GetColour();
uint32_t Draw_SetAlpha(float alpha);
double Draw_GetAlpha();  // the stored byte / 255, in double precision as scripts read it
void Draw_SetCirclePrecision(int32_t n);
int32_t Draw_GetCirclePrecision();
void Draw_ResetCirclePrecision();

// Four colour words (top-left, top-right, bottom-right, bottom-left) for a textured quad; valid
// until the next call.
const uint32_t* Draw_QuadColours(uint32_t colour, float alpha);
// (int)(alpha x 255) clamped to 0..255, as an alpha byte in the top bits.
uint32_t Colour_AlphaTruncated(float alpha);
// alpha x 255 clamped to 0..255, rounded to nearest, in the top bits.
uint32_t Colour_AlphaNearest(float alpha);

// Cull suppression: while set, sprite draws skip the view test.
extern bool g_CullSuppressed;

uint32_t Colour_MakeRGB(int32_t red, int32_t green, int32_t blue);
