/*
 * Holds the main thread's drawing state and packs colours and alphas into the words that vertices
 * take. The setters keep the alpha byte and the colour word in step, so the getters just read what
 * was stored. Textured quads get their four words from a small cache outside that state, so a
 * reset has to clear both. The circle tables hold zeros until a precision is set, which
 * Draw_PrepareStatics does last.
 */
#include "Graphics_DrawState.h"

#include <algorithm>
#include <cmath>


float GR_Depth = 0;
bool g_CullSuppressed = false;

namespace {

DrawState s_state;

// The quad-colour cache: white is by far the most common case and is rebuilt only when the
// alpha moves by more than 0.0001.
struct QuadColourCache {
    float lastAlpha = 1.0f;
    uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    uint32_t whiteCorner[4] = {0xFFFEFFFEu, 0xFFFEFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu};
    uint32_t general[4] = {};
} s_quad;

void FillCorners(uint32_t* out, uint32_t word) {
    // Bits 0 and 16, the lowest of red and blue, are given up to carry the corner number: corner 2
    // has bit 16 set and bit 0 clear.
    const uint32_t c = word & 0xFFFEFFFEu;
    out[0] = c;
    out[1] = c | 1u;
    out[2] = c | 0x10000u;
    out[3] = c | 0x10001u;
}

void BuildCircleTables(int32_t n) {
    constexpr float kPi = 3.14159274f;
    // Entry n repeats the angle of entry 0 as a full turn, so a circle can be closed without
    // wrapping the index.
    for (int32_t i = 0; i <= n; ++i) {
        const float angle = float(2 * i) * kPi / float(n);
        s_state.cosTable[i] = std::cos(angle);
        s_state.sinTable[i] = std::sin(angle);
    }
}

}  // namespace

DrawState& Draw_State() { return s_state; }

float Layer_ClampCoordinate(float value) {
    if (value < kLayerDepthMin) return kLayerDepthMin;
    if (value > kLayerDepthMax) return kLayerDepthMax;
    return value;
}

float Layer_SetCurrentDepth(float depth) {
    GR_Depth = Layer_ClampCoordinate(depth);
    return kLayerDepthMax;
}

float Layer_GetCurrentDepth() { return GR_Depth; }

uint32_t Colour_AlphaTruncated(float alpha) {
    const float scaled = alpha * 255.0f;
    // Written as a negation so that NaN gives 0 too. An alpha of 0.5 gives 127 here, but 128 in
    // Colour_AlphaNearest.
    if (!(scaled >= 0)) return 0;
    const int64_t k = int64_t(std::min(scaled, 1e9f));
    return k > 255 ? 0xFF000000u : uint32_t(k) << 24;
}

uint32_t Colour_AlphaNearest(float alpha) {
    float scaled = alpha * 255.0f;
    if (!(scaled >= 0)) scaled = 0;
    if (scaled > 255) scaled = 255;
    return uint32_t(std::lround(scaled)) << 24;
}

uint32_t Draw_SetColour_Word(uint32_t colour) {
    s_state.colour = uint32_t(s_state.alpha) << 24 | (colour & 0xFFFFFFu);
    return s_state.colour;
}
void Draw_SetColour(uint32_t colour) { Draw_SetColour_Word(colour); }

uint32_t Draw_GetColour() { return s_state.colour; }

uint32_t Draw_SetAlpha(float alpha) {
    // std::clamp would let NaN through to the integer cast.
    const float clamped = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
    s_state.alpha = int32_t(clamped * 255.0f);
    s_state.colour = uint32_t(s_state.alpha) << 24 | (s_state.colour & 0xFFFFFFu);
    return s_state.colour;
}

double Draw_GetAlpha() { return double(s_state.alpha) / 255.0; }

void Draw_SetCirclePrecision(int32_t n) {
    n = std::max(n, 4);
    // Rounds down to a multiple of 4, at most 64, which fits the tables: 30 becomes 28.
    n = n > 64 ? 64 : n & ~3;
    s_state.circlePrecision = n;
    BuildCircleTables(n);
}
int32_t Draw_GetCirclePrecision() { return s_state.circlePrecision; }
void Draw_ResetCirclePrecision() { Draw_SetCirclePrecision(24); }
void Draw_InitCircleTable(int32_t segments) { Draw_SetCirclePrecision(segments); }

void Draw_PrepareStatics() {
    const uint32_t defaultColour = s_state.defaultColour;
    s_state = DrawState{};
    // The default colour outlives the reset.
    s_state.defaultColour = defaultColour;
    s_quad = QuadColourCache{};
    GR_Depth = 0;
    g_CullSuppressed = false;
    Draw_ResetCirclePrecision();
}

const uint32_t* Draw_QuadColours(uint32_t colour, float alpha) {
    if ((colour & 0xFFFFFFu) == 0xFFFFFFu) {
        // Compared with the alpha of the last rebuild, not of the last call, so slow fades still
        // add up to a rebuild.
        if (std::fabs(double(alpha) - double(s_quad.lastAlpha)) > double(0.0001f)) {
            s_quad.lastAlpha = alpha;
            const uint32_t w = Colour_AlphaTruncated(alpha) | 0xFFFFFFu;
            std::fill(std::begin(s_quad.white), std::end(s_quad.white), w);
            FillCorners(s_quad.whiteCorner, w);
        }
        return s_state.cornerId ? s_quad.whiteCorner : s_quad.white;
    }
    const uint32_t w = Colour_AlphaTruncated(alpha) | (colour & 0xFFFFFFu);
    if (s_state.cornerId)
        FillCorners(s_quad.general, w);
    else
        std::fill(std::begin(s_quad.general), std::end(s_quad.general), w);
    return s_quad.general;
}

uint32_t Colour_MakeRGB(int32_t red, int32_t green, int32_t blue) {
    return uint32_t(red) + uint32_t(green) * 256u + uint32_t(blue) * 65536u;
}
