// Reading a text's contrast off a frame: in the text's box, what most of it shows is what the text
// stands on, and the pixel that stands out most from that is the text's own colour (at the heart of
// a stroke). Colours are 0xBBGGRR, as surfaces read them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace text_contrast {

inline double Luminance(uint32_t bgr) {
    const auto channel = [](uint32_t c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(bgr & 0xFF) + 0.7152 * channel(bgr >> 8 & 0xFF) + 0.0722 * channel(bgr >> 16 & 0xFF);
}
inline double Contrast(uint32_t a, uint32_t b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the box's pixels: of the one that stands out most against the most common one.
inline double StandOut(const std::vector<uint32_t>& box) {
    if (box.empty()) return 0;
    std::map<uint32_t, int> counts;
    for (uint32_t p : box) ++counts[p & 0xFFFFFF];
    const uint32_t ground =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
    double best = 1;
    for (const auto& [p, n] : counts) best = std::max(best, Contrast(p, ground));
    return best;
}

}  // namespace text_contrast
