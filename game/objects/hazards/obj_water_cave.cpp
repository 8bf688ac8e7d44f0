// Cave water: a pool that only draws, its swim region starting 4 pixels below its top at the
// pool's full height; two surface frames in a cycle of 40 steps.
#include "Hazards_Shared.h"

using namespace hazards;

TXL_EVENT(obj_water_cave, Create_0) {
    L(1); self[v::anim] = 1;
    L(2); self[v::water] = scr::instance_create({self.x, self.y + 4, obj::obj_swim});
    L(3); ScaleRegion(self, 0);
}

TXL_EVENT(obj_water_cave, Step_0) {
    L(1); self[v::anim] += 0.05;
    L(2); if (self[v::anim] > 2.99) self[v::anim] = 1;
}

// Additive: the surface strip, the body below it in a pool taller than one tile.
TXL_EVENT(obj_water_cave, Draw_0) { L(1); WaterDraw(self); }
