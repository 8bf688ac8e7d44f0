// A ramp in the corner of a floor and a wall on its left: a steep slope to walk, and a wall run for
// a player who runs into it fast enough.
#include "Wall_Triangles.h"

using namespace wall_triangles;

TXL_EVENT(obj_walltriangle_l, Create_0) { L(1); scr::instance_create({self.x, self.y, obj::obj_slope_steep_l}); }

TXL_COLLISION(obj_walltriangle_l, obj_playerparent) {
    L(1); StartWallRun(self, other, {-1, -8, 15, 0, 135});
}
