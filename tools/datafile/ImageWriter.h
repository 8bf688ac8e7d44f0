// PNG images for the game data: RGBA8 pixels, deflated, and the texture page the writer's games
// draw with.
#pragma once

#include <cstdint>
#include <vector>

namespace datafile {

// pixels: width x height colour words 0xAABBGGRR (in memory R, G, B, A), rows top first.
// Nothing when the size is refused or the words are fewer than it.
std::vector<uint8_t> encode_png(const std::vector<uint32_t>& pixels, int32_t width, int32_t height);

// The demo texture page (128 x 64): four 16 x 16 tiles at (0, 0) (tile 0 empty), a 32 x 32
// block frame at (64, 0) and an 8 x 8 checker for the fallback image at (96, 0).
struct DemoPage {
    static constexpr int32_t width = 128, height = 64;
    std::vector<uint32_t> pixels;
};
DemoPage demo_page();

}  // namespace datafile
