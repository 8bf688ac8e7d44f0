// The harmful pieces' world: the hazards' world with the real blocks, the ON/OFF block, the camera
// and the walkers' player, a body that stays where it is put (columns x-8..x+7, rows y-16..y-1)
// and counts its hurts.
#pragma once

#include "HazardsWorld.h"

namespace hazards_test {

using effects_test::Numbers;

constexpr int kStopSound = 127, kPuffSprite = 1313;
constexpr int kAlarm = 2, kOther = 7;

class HarmWorld : public HazardsWorld {
protected:
    void TearDown() override {
        bi::audio_stop_all();
        HazardsWorld::TearDown();
    }
    static Value Walker(double x, double y) { return Make(x, y, obj::obj_walker_player); }
    static double Hurts(const Value& player) { return Num(player, v::hurts); }
    static bool Playing(int sound) { return bi::audio_is_playing(sound).Truthy(); }
    static double Real(const Value& v) { return v.Real(); }
    // The last instance of the object made.
    static Value Last(int object) { return All(object).back(); }
};

}  // namespace hazards_test
