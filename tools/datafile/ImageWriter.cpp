#include "ImageWriter.h"

#include <cstddef>

#include "PngEncode.h"

namespace datafile {

std::vector<uint8_t> encode_png(const std::vector<uint32_t>& pixels, int32_t width, int32_t height) {
    if (!PNG_CanEncode(width, height) || pixels.size() < size_t(width) * size_t(height)) return {};
    // The words' bytes in R, G, B, A order whatever the machine's byte order.
    std::vector<uint8_t> rgba(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t p = pixels[i];
        rgba[4 * i] = uint8_t(p), rgba[4 * i + 1] = uint8_t(p >> 8), rgba[4 * i + 2] = uint8_t(p >> 16), rgba[4 * i + 3] = uint8_t(p >> 24);
    }
    // Packed fast: a page is mostly runs of one colour, which even the fastest level packs to a
    // few percent, and every test world's file is written (and read back) anew.
    return PNG_Encode(rgba.data(), width, height, PngPacking::Fast);
}

DemoPage demo_page() {
    DemoPage page;
    page.pixels.assign(size_t(DemoPage::width) * DemoPage::height, 0);
    auto at = [&](int32_t x, int32_t y) -> uint32_t& { return page.pixels[size_t(y) * DemoPage::width + size_t(x)]; };
    // Tiles 1-3: grass over earth, stone, water; each with a one-pixel darker rim.
    const uint32_t fills[3] = {0xFF1F6F3Fu, 0xFF7F7F7Fu, 0xFFBF6F1Fu};
    for (int32_t t = 1; t < 4; ++t)
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                const bool rim = x == 0 || y == 0 || x == 15 || y == 15;
                uint32_t c = fills[t - 1];
                if (t == 1 && y < 4) c = 0xFF2FBF4Fu;  // grass on top: shows flips and turns
                at(16 * t + x, y) = rim ? (c & 0xFF7F7F7Fu) : c;
            }
    // The block sprite: orange with a dark frame and a light corner mark at the top left.
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            const bool rim = x < 2 || y < 2 || x > 29 || y > 29;
            at(64 + x, y) = rim ? 0xFF10305Fu : (x < 8 && y < 8 ? 0xFFE0F0FFu : 0xFF2080F0u);
        }
    // The fallback image: magenta and black squares.
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) at(96 + x, y) = ((x / 4 + y / 4) & 1) ? 0xFF000000u : 0xFFFF00FFu;
    return page;
}

}  // namespace datafile
