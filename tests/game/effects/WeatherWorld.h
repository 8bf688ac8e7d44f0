// The weather's world: the makers, their drops, flakes and flashes, the waterfall and the leaves,
// over the real platform, slope and water pieces. View 0 is a 320 x 240 camera; the game view is
// 320 wide. The random generator is seeded, so each case draws the same numbers every run.
#pragma once

#include "EffectsWorld.h"
#include "Facade_Struct.h"

#include <cmath>
#include <vector>

namespace effects_test {

constexpr double kGameWidth = 320;
constexpr int kDrawEvent = 8;

class WeatherWorld : public EffectsFixture<> {
protected:
    void SetUp() override {
        EffectsFixture::SetUp();
        bi::random_set_seed(218);
        G[v::gw] = kGameWidth;
        G[v::gh] = 240;
        G[v::graphiclevel] = 3;
    }
    void TearDown() override {
        bi::audio_stop_all();
        EffectsFixture::TearDown();
    }
    void ViewAt(double x, double y) { bi::camera_set_view_pos({camera, x, y}); }
    // A placed piece stretched over w x h pixels of its 16-pixel sprite, as a room places it: scaled
    // before its Create.
    static Value Piece(int object, double x, double y, double w, double h, double spriteWidth = 16) {
        const Value scale = txl::NewStruct();
        bi::variable_struct_set({scale, "image_xscale", w / spriteWidth});
        bi::variable_struct_set({scale, "image_yscale", h / 16});
        return bi::instance_create_depth({x, y, 0, object, scale});
    }
    // The instances of the object, in creation order.
    static std::vector<Value> All(int object) {
        std::vector<Value> found;
        txl::Instance self{nullptr};
        TXL_WITH(Value(object)) found.insert(found.begin(), Value(self.id));
        return found;
    }
    static size_t Count(int object) { return All(object).size(); }
    static void Clear(int object) {
        txl::Instance self{nullptr};
        TXL_WITH(Value(object)) bi::instance_destroy();
    }
    static double Real(const Value& v) { return v.Real(); }
    // A particle a maker spawned with the view at (vx, vy): 5 px above the view, anywhere in a band
    // a game view wider on each side, at a whole depth from nearest to farthest.
    static void ExpectSpawnedAboveView(const Value& particle, double vx, double vy, double nearest, double farthest) {
        txl::Instance p = txl::Of(particle);
        EXPECT_GE(Real(p.xstart), vx - kGameWidth);
        EXPECT_LT(Real(p.xstart), vx + 320 + kGameWidth);
        EXPECT_EQ(Real(p.ystart), vy - 5);
        EXPECT_GE(Real(p.depth), nearest);
        EXPECT_LE(Real(p.depth), farthest);
        EXPECT_EQ(Real(p.depth), std::round(Real(p.depth)));
    }
    static double Alarm(const Value& id) { return Value(txl::Of(id).alarm[0]).Real(); }
    // A built-in of the instance the façade has no field for.
    static double BuiltinOf(const Value& id, const txl::VariableName& name) {
        return As(id, [&] { return txl::BuiltinGlobal(name); }).Real();
    }
};

}  // namespace effects_test
