// Open water: a pool that only draws, its swim region starting 8 pixels below its top and ending
// at its bottom edge; four surface frames in a cycle of 27 steps.
#include "Hazards_Shared.h"

using namespace hazards;

TXL_EVENT(obj_water, Create_0) {
    L(1); self[v::anim] = 1;
    L(2); self[v::water] = scr::instance_create({self.x, self.y + 8, obj::obj_swim});
    L(3); ScaleRegion(self, 0.5);
}

TXL_EVENT(obj_water, Step_0) {
    L(1); self[v::anim] += 0.15;
    L(2); if (self[v::anim] > 4.99) self[v::anim] = 1;
}

// Additive: the surface strip, the body below it in a pool taller than one tile.
TXL_EVENT(obj_water, Draw_0) { L(1); WaterDraw(self); }
