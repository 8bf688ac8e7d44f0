// The carriers' world: the terrain tests' player that stays where it is put (box 16 wide, rows
// y - 16 .. y + 15), view 0 over the room's top-left 320 x 240, and whole steps of the game.
#pragma once

#include "TerrainWorld.h"

#include <vector>

namespace carrier_test {
using namespace terrain_test;

constexpr int kAlarm = 2, kCollision = 4;

inline double Num(CInstance* i, const txl::VariableName& name) { return Value(At(i)[name]).Real(); }
inline double X(CInstance* i) { return At(i).x.Real(); }
inline double Y(CInstance* i) { return At(i).y.Real(); }

class CarrierWorld : public TerrainWorld {
protected:
    void SetUp() override {
        TerrainWorld::SetUp();
        camera = bi::camera_create();
        bi::view_set_camera({0, camera});
        bi::camera_set_view_pos({camera, 0, 0});
        bi::camera_set_view_size({camera, 320, 240});
        G[v::pitch] = 1;  // the controller's, which sound effects play at
    }
    // The instances of the object (its children too), in the engine's order.
    static std::vector<CInstance*> All(int32_t object) {
        std::vector<CInstance*> found;
        txl::Instance self{nullptr};
        TXL_WITH(Value(object)) found.push_back(self.AsInstance());
        return found;
    }
    static int Count(int32_t object) { return bi::instance_number(object).Int(); }
    // The player's feet moved to a row, or the player out of the way.
    static void Feet(CInstance* p, double x, double feet) {
        At(p).x = x;
        At(p).y = feet - 15;
    }
    static void Away(CInstance* p) { Feet(p, 2000, 2000); }
    static void Motion(CInstance* i, double direction, double speed) {
        txl::Instance self{nullptr};
        TXL_WITH(Id(i)) bi::motion_set({direction, speed});
    }

    Value camera;
};
}  // namespace carrier_test
