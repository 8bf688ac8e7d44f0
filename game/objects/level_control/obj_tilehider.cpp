// A hidden place: the tiles of its depth whose corner lies in its box fade out while a player is
// in the box and back in when none is, 0.05 a step from wherever the fade had got to.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr double kFadeStep = 0.05;
}  // namespace

TXL_EVENT(obj_tilehider, Create_0) {
    L(1); self[v::target_depth] = -6;
    L(2); self[v::tile_target_alpha] = 1;
    L(3); self[v::tile_alpha] = 1;
}

// The target is set last, so the fade follows the player one step behind; going out needs no
// floor, as 0.05 steps from 1 meet 0 within the comparison's epsilon.
TXL_EVENT(obj_tilehider, Step_0) {
    L(1); if (self[v::tile_alpha] != self[v::tile_target_alpha]) {
              if (self[v::tile_alpha] < self[v::tile_target_alpha])
                  self[v::tile_alpha] = bi::min({self[v::tile_alpha] + kFadeStep, self[v::tile_target_alpha]});
              else
                  self[v::tile_alpha] = self[v::tile_alpha] - kFadeStep;
          }
    L(2); const Value t = scr::tile_get_ids_at_depth(self[v::target_depth]);
    L(3); for (Value i = 0; i < bi::array_length_1d(t); i += 1) {
              const Value tile = bi::array_get({t, i});
              if (bi::point_in_rectangle({scr::tile_get_x(tile), scr::tile_get_y(tile), self.bbox_left, self.bbox_top,
                                          self.bbox_right, self.bbox_bottom})
                      .Truthy())
                  scr::tile_set_alpha({tile, self[v::tile_alpha]});
          }
    L(4); const Value player = bi::collision_rectangle(
              {self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, obj::obj_playerparent, false, false});
          self[v::tile_target_alpha] = player != -4 ? 0 : 1;
}
