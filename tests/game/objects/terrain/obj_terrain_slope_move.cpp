// A moving 45-degree platform, rising to the right, made as the game's moving slopes are.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_terrain_slope_move, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::slope_x1] = 0;
          self[v::slope_y1] = 16;
          self[v::slope_x2] = 16;
          self[v::slope_y2] = 0;
}
