// The second water enemies' world: the fish's pool and view, with the launchers, lurkers and the
// solid blocks and markers their cases place cleared after each case.
#pragma once

#include "FishWorld.h"

namespace water_enemies_test {
using namespace fish_test;

class WaterEnemiesWorld : public FishWorld {
protected:
    void TearDown() override {
        ClearWater();
        FishWorld::TearDown();
    }
    // Everything a case may have placed or left, the player included.
    static void ClearWater() {
        Clear({obj::obj_torpedobox, obj::obj_blargg, obj::obj_blargg_jump, obj::obj_solid, obj::obj_up, obj::obj_down,
               obj::obj_left, obj::obj_right, obj::obj_endmarker});
        ClearAll();
    }
    // A marker cell on the 16-pixel grid.
    CInstance* Marker(const char* object, double x, double y) { return world.Create(float(x), float(y), object); }
    static double Frame(CInstance* i) { return Real(At(i).image_index); }
    static double Sprite(CInstance* i) { return Real(At(i).sprite_index); }
    // Its Draw's draw_sprite_ext calls, each argument as a number.
    static std::vector<std::vector<double>> DrawnReals(CInstance* i) {
        std::vector<std::vector<double>> calls;
        for (const std::vector<Value>& args : Drawn(i)) {
            calls.emplace_back();
            for (const Value& a : args) calls.back().push_back(a.Real());
        }
        return calls;
    }
    static double Alarm(CInstance* i, int a) { return Real(At(i).alarm[a]); }
};
}  // namespace water_enemies_test
