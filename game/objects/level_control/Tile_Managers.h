// What the tile managers share: their tiles moved by the manager's speed, the tile solids given the
// same speed (the engine's motion then moves both alike), and the steering by the zones under the
// manager, an acceleration of one step each, the first zone found in the order up, down, left,
// right.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace level_control {
constexpr double kTileAcceleration = 0.00405;

// Legacy tiles of a depth, looked up anew every step: a layer that takes the depth later is moved
// from then on. The placeholder -1 and the tilemaps the lookup also gives are left as they are
// by the tile scripts.
inline void MoveTilesAtDepth(txl::Instance self, const Value& depth) {
    L(1); const Value t = scr::tile_get_ids_at_depth(depth);
    L(2); for (Value i = 0; i < bi::array_length_1d(t); i += 1) {
              const Value tile = bi::array_get({t, i});
              scr::tile_set_position({tile, scr::tile_get_x(tile) + self.hspeed, scr::tile_get_y(tile) + self.vspeed});
          }
}

inline void MoveTilemap(txl::Instance self, const Value& map) {
    bi::tilemap_x({map, bi::tilemap_get_x(map) + self.hspeed});
    bi::tilemap_y({map, bi::tilemap_get_y(map) + self.vspeed});
}

inline void CarryTileSolids(txl::Instance self) {
    for (int32_t solid : {obj::obj_tilesolid, obj::obj_tilesemisolid}) {
        TXL_WITH(Value(solid)) {
            self.hspeed = other.hspeed;
            self.vspeed = other.vspeed;
        }
    }
}

inline bool OverZone(txl::Instance self, int32_t zone) {
    return bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, zone, false, false}) !=
           -4;
}

inline void Steer(txl::Instance self) {
    L(1); const Value step = self[v::target_speed];
    L(2); if (OverZone(self, obj::obj_up))
              self.vspeed = self.vspeed - step;
          else if (OverZone(self, obj::obj_down))
              self.vspeed = self.vspeed + step;
          else if (OverZone(self, obj::obj_left))
              self.hspeed = self.hspeed - step;
          else if (OverZone(self, obj::obj_right))
              self.hspeed = self.hspeed + step;
}

// The falling managers: at rest until a player not in cape flight (state 2) touches the box, then
// from the next step down faster by one acceleration a step, up to 1.
inline void FallOrWait(txl::Instance self) {
    L(1); self[v::player] = bi::collision_rectangle(
              {self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, obj::obj_playerparent, false, false});
    L(2); if (self[v::ready] != 0) {
              self.vspeed = self.vspeed + kTileAcceleration;
              if (self.vspeed > 1) self.vspeed = 1;
    L(3); } else if (self[v::player] != -4 && txl::Of(self[v::player])[v::state] != 2) {
              self[v::ready] = 1;
          }
}
}  // namespace level_control
