#include "Support_Colour.h"

#include <algorithm>
#include <cmath>

namespace {

float Clamp255(float v) { return std::clamp(v, 0.0f, 255.0f); }

int32_t ChannelOf(float v) { return std::clamp(int32_t(v * 255.0f + 0.5f), 0, 255); }

// Nearest, ties to even, as nearbyint rounds in the runtime's (default) rounding mode, without
// the library call: below 2^23 a sum with 2^23 has no bits left for a fraction, so the addition's
// own rounding makes the whole number. Larger magnitudes are whole already (or not finite).
float NearestEven(float x) {
    constexpr float kNoFraction = 8388608.0f;
    const float magnitude = std::fabs(x);
    if (!(magnitude < kNoFraction)) return x;
    return std::copysign((magnitude + kNoFraction) - kNoFraction, x);
}

}  // namespace

void HSVColour::Set(float h, float s, float v) {
    hue = Clamp255(h);
    saturation = Clamp255(s);
    value = Clamp255(v);
}

HSVColour Colour_RGBToHSV(uint32_t colour) {
    const float r = float(colour & 0xFF) / 255.0f, g = float((colour >> 8) & 0xFF) / 255.0f,
                b = float((colour >> 16) & 0xFF) / 255.0f;
    const float max = std::max({r, g, b}), min = std::min({r, g, b});
    const float delta = max - min;
    float hue = 0, saturation = 0;
    if (max != 0) {
        saturation = delta / max;
        if (saturation != 0) {
            if (r == max) hue = (g - b) * 60.0f / delta;
            else if (g == max) hue = (b - r) * 60.0f / delta + 120.0f;
            else hue = (r - g) * 60.0f / delta + 240.0f;
            if (hue < 0) hue += 360.0f;
        }
    }
    HSVColour hsv;
    hsv.Set(hue * 255.0f / 360.0f, saturation * 255.0f, max * 255.0f);
    return hsv;
}

uint32_t HSVColour::ToRGB() const {
    float h = hue * 360.0f / 255.0f;
    if (h == 360.0f) h = 0;
    const float s = saturation / 255.0f, v = value / 255.0f;
    float red = v, green = v, blue = v;
    if (s != 0) {
        h /= 60.0f;
        const int32_t i = int32_t(h);
        const float f = h - float(i);
        const float p = (1 - s) * v, q = (1 - f * s) * v, t = (1 - (1 - f) * s) * v;
        switch (i) {
        case 0: red = v, green = t, blue = p; break;
        case 1: red = q, green = v, blue = p; break;
        case 2: red = p, green = v, blue = t; break;
        case 3: red = p, green = q, blue = v; break;
        case 4: red = t, green = p, blue = v; break;
        default: red = v, green = p, blue = q; break;
        }
    }
    return uint32_t(ChannelOf(red)) | uint32_t(ChannelOf(green)) << 8 | uint32_t(ChannelOf(blue)) << 16;
}

uint32_t Colour_Merge(uint32_t a, uint32_t b, float amount) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const float mixed = float((a >> shift) & 0xFF) * (1 - amount) + float((b >> shift) & 0xFF) * amount;
        // Nearest, ties to even; a value no integer holds gives 0 rather than undefined behaviour.
        const float rounded = NearestEven(mixed);
        const int64_t channel = std::isfinite(rounded) && std::fabs(rounded) < 1e9f ? int64_t(rounded) : 0;
        out |= (uint32_t(channel) & 0xFF) << shift;
    }
    return out;
}

uint32_t Colour_Multiply(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) out |= (((a >> shift) & 0xFF) * ((b >> shift) & 0xFF) / 255) << shift;
    return out;
}
