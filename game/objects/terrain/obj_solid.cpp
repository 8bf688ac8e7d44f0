// A solid block: wall, floor and ceiling to every mover. It draws nothing of its own but the
// scorches: while explosions overlap it, its surface shows a stamp at every explosion of the room.
// Its surface goes as a one-way platform's does (the parent's Clean Up).
#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace terrain;

TXL_EVENT(obj_solid, Create_0) {
    L(1); self[v::surf] = -1;
    L(2); self[v::draw] = false;
    L(3); self[v::blow] = false;
}

// A mirrored or squashed block (under a pixel either way) draws nothing, not even its sprite.
TXL_EVENT(obj_solid, Draw_0) {
    L(1); const auto [width, height] = SpriteSize(self);
          if (width >= 1 && height >= 1) {
              L(2); EnsureScorchSurface(self, width, height);
              L(3); if (txl::PlaceMeeting(bi::place_meeting, self.x, self.y, obj::obj_explosion)) {
                        self[v::blow] = true;
                        if (txl::SurfaceExists(bi::surface_exists, self[v::surf])) {
                            bi::surface_set_target(self[v::surf]);
                            bi::draw_clear_alpha({0, 0});
                            TXL_WITH(Value(obj::obj_explosion)) {
                                bi::draw_sprite({kScorchSprite, 0, self.x - other.x, self.y - other.y});
                            }
                            bi::surface_reset_target();
                        }
                    }
              L(4); DrawBlock(self);
          }
}
