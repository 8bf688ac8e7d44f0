// A ramp in the corner of a floor and a wall on its right: a steep slope to walk, and a wall run
// for a player who runs into it fast enough.
#include "Wall_Triangles.h"

using namespace wall_triangles;

TXL_EVENT(obj_walltriangle_r, Create_0) { L(1); scr::instance_create({self.x, self.y, obj::obj_slope_steep_r}); }

TXL_COLLISION(obj_walltriangle_r, obj_playerparent) {
    L(1); StartWallRun(self, other, {1, 24, 1, -8, 45});
}
