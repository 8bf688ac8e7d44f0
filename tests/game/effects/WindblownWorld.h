// What the windblown-particles tests share: a struct the constructor made, its methods run with it
// as self, and the room of the effect entered as play enters it.
#pragma once

#include "EffectsWorld.h"
#include "Facade_Struct.h"
#include "scripts/effects/Windblown_Particles.h"

namespace effects_test {

inline double Num(const Value& v) { return v.Real(); }
inline double At(const Value& array, int i) { return bi::array_get({array, i}).Real(); }
// Value k (a windblown::TrailValue) of slot s of a trail's points.
inline double Point(txl::Instance trail, int s, int k) {
    return At(trail[v::points], s * windblown::kPointValues + k);
}

template <class World = GameWorld>
class WindblownFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        bi::random_set_seed(220);
    }
public:
    static Value NewEffect() { return txl::Construct(&txl_Script__effect_windblown_particles, 0, nullptr); }
    template <class F>
    static Value With(const Value& effect, F body) {
        txl::Instance self{nullptr};
        Value result;
        TXL_WITH(effect) result = body();
        return result;
    }
    static void Step(const Value& effect) {
        With(effect, [] { return scr::_effect_windblown_particles_step(); });
    }
    void Enter(const char* room) {
        bi::room_goto(kAssetIndex(room));
        world.Step(1);
    }

protected:
    World world;
};

}  // namespace effects_test
