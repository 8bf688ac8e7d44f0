// Colour words (0xBBGGRR) and their conversions: hue, saturation and value on the scale 0..255,
// merging two colours and multiplying them channel by channel.
#pragma once

#include <cstdint>

struct HSVColour {
    float hue = 0, saturation = 0, value = 0;
    void Set(float h, float s, float v);  // each clamped to 0..255
    uint32_t ToRGB() const;
};
HSVColour Colour_RGBToHSV(uint32_t colour);
// Each channel a x (1 - amount) + b x amount, nearest with ties to even; no alpha byte.
uint32_t Colour_Merge(uint32_t a, uint32_t b, float amount);
uint32_t Colour_Multiply(uint32_t a, uint32_t b);
