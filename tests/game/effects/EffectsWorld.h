// What the effects' tests share: the game's own world, scripts and events run as a chosen
// instance, built-ins watched (and answered) through the rich text tests' call log, and sprites
// made of given pixels, each on a texture page of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "GameWorld.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "richtext/Richtext_Calls.h"
#include "Facade.h"

#include <gtest/gtest.h>

namespace effects_test {

using richtext_test::Calls;

inline const txl::Builtin kAssetIndex{"asset_get_index"};

inline Value Id(CInstance* i) { return Value(double(i->m_id)); }

// The body's value, run with `who` as self.
template <class F>
Value As(CInstance* who, F body) {
    txl::Instance self{nullptr};
    Value result;
    TXL_WITH(Id(who)) result = body();
    return result;
}

// 0xAABBGGRR, as surface_getpixel_ext answers and a surface's bytes lie in memory.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) { return r | g << 8 | b << 16 | a << 24; }
struct Colour {
    int r, g, b, a;
};
inline Colour ColourOf(const Value& pixel) {
    const uint32_t p = uint32_t(int64_t(pixel.Real()));
    return {int(p & 255), int(p >> 8 & 255), int(p >> 16 & 255), int(p >> 24 & 255)};
}

// A sprite w x h of these pixels (row by row), origin (0, 0), on a page of its own.
inline Value SpriteOf(int w, int h, const std::vector<uint32_t>& pixels) {
    const Value surface = bi::surface_create({w, h});
    const Value buffer = bi::buffer_create({w * h * 4, 0, 1});
    for (uint32_t p : pixels) bi::buffer_write({buffer, 5, double(p)});  // buffer_u32
    bi::buffer_set_surface({buffer, surface, 0});
    const Value sprite = bi::sprite_create_from_surface({surface, 0, 0, w, h, false, false, 0, 0});
    bi::buffer_delete(buffer);
    bi::surface_free(surface);
    return sprite;
}

// The pixels of a surface's first row, read back.
inline std::vector<Colour> Row(const Value& surface, int y, int count) {
    std::vector<Colour> row;
    for (int x = 0; x < count; ++x) row.push_back(ColourOf(bi::surface_getpixel_ext({surface, x, y})));
    return row;
}

// The numbers a watched call was given, from argument `from` on.
inline std::vector<double> Numbers(const std::vector<Value>& args, size_t from = 0) {
    std::vector<double> out;
    for (size_t i = from; i < args.size(); ++i) out.push_back(args[i].Real());
    return out;
}

}  // namespace effects_test
