// Reading drawn pixels back, to hold what an object draws against its sprite drawn by hand at a
// known whole-pixel place: the comparison stands whatever the sprite's picture is.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Names.h"
#include "Facade.h"

namespace drawn {

// A clear 320x240 surface with what `draw` draws on it; the caller frees it.
inline Value Surface(const std::function<void()>& draw) {
    const Value surface = bi::surface_create({320, 240});
    bi::surface_set_target(surface);
    bi::draw_clear_alpha({0, 0});
    draw();
    bi::surface_reset_target();
    return surface;
}

// The pixels (0xAABBGGRR) of the w x h rectangle at (x, y), row by row.
inline std::vector<uint32_t> Pixels(const Value& surface, int x, int y, int w, int h) {
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(w) * size_t(h));
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            pixels.push_back(uint32_t(bi::surface_getpixel_ext({surface, column, row}).Real()));
    return pixels;
}

// What `draw` draws over the rectangle.
inline std::vector<uint32_t> PixelsOf(const std::function<void()>& draw, int x, int y, int w, int h) {
    const Value surface = Surface(draw);
    std::vector<uint32_t> pixels = Pixels(surface, x, y, w, h);
    bi::surface_free(surface);
    return pixels;
}

// How many of them show anything.
inline int Shown(const std::vector<uint32_t>& pixels) {
    int n = 0;
    for (uint32_t p : pixels) n += (p >> 24) != 0;
    return n;
}

}  // namespace drawn
