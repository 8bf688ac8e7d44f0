// A one-way platform: floor from above only, to the movers' own queries. It draws nothing of its
// own but the scorches explosions leave on it, which build up and are cleared only the first time.
#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace terrain;

TXL_EVENT(obj_semisolid, Create_0) {
    L(1); self[v::surf] = -1;
    L(2); self[v::draw] = false;
    L(3); self[v::blow] = false;
    L(4); self[v::pass] = false;
}

// Every frame of overlap adds a black, 0.85-alpha stamp at the touching explosion.
TXL_EVENT(obj_semisolid, Draw_0) {
    L(1); EnsureScorchSurface(self);
    L(2); if (txl::PlaceMeeting(bi::place_meeting, self.x, self.y, obj::obj_explosion) &&
              bi::surface_exists(self[v::surf]).Truthy()) {
              L(3); bi::surface_set_target(self[v::surf]);
              L(4); if (self[v::blow] == false) {
                        bi::draw_clear_alpha({0, 0});
                        self[v::blow] = true;
                    }
              L(5); TXL_WITH(bi::instance_place({self.x, self.y, obj::obj_explosion})) {
                        bi::draw_sprite_ext({kScorchSprite, 0, self.x - other.x, self.y - other.y, 1, 1, 0, 0, 0.85});
                    }
              L(6); bi::surface_reset_target();
          }
    L(7); DrawBlock(self);
}

// Destroyed, or at the end of its room (asleep or awake): the surface goes with the block.
TXL_EVENT(obj_semisolid, CleanUp_0) { L(1); FreeScorchSurface(self); }
