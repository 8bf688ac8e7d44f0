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
#include "InstanceId.h"

#include <gtest/gtest.h>

namespace effects_test {

using richtext_test::Calls;

inline const txl::Builtin kAssetIndex{"asset_get_index"};


// The body's value, run with `who` (an instance or its id) as self.
template <class F>
Value As(const Value& who, F body) {
    txl::Instance self{nullptr};
    Value result;
    TXL_WITH(who) result = body();
    return result;
}
template <class F>
Value As(CInstance* who, F body) {
    return As(Id(who), body);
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

namespace effects_test {

// A world of the effects family, view 0 on a 320 x 240 camera at (0, 0); effects are made through
// instance_create, as their creators make them, and followed by id.
template <class World = GameWorld>
class EffectsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        scr::init_globals();  // the sound scripts read the game's globals
        G[v::pitch] = 1;      // and the pitch the controller starts at
        camera = bi::camera_create();
        bi::view_set_camera({0, camera});
        bi::camera_set_view_pos({camera, 0, 0});
        bi::camera_set_view_size({camera, 320, 240});
    }
    void TearDown() override {
        bi::view_set_camera({0, -1});
        bi::camera_destroy(camera);
    }
    static Value Make(double x, double y, int object) { return scr::instance_create({x, y, object}); }
    static bool Alive(const Value& id) { return bi::instance_exists(id).Truthy(); }
    static double Num(const Value& id, const txl::VariableName& name) { return Value(txl::Of(id)[name]).Real(); }
    // Steps until the instance is gone (limit + 1 if it outlives them).
    int StepsAlive(const Value& id, int limit) {
        for (int step = 1; step <= limit; ++step) {
            world.Step(1);
            if (!Alive(id)) return step;
        }
        return limit + 1;
    }
    World world;
    Value camera;
};

}  // namespace effects_test
