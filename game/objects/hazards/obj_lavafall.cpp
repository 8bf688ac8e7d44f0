// A falling column of lava, as wide as its sprite and as tall as the room: the sprite tiled down a
// surface of its own slides down 2 pixels a step. The surface is freed when the instance or its
// room goes.
#include "Hazards_Shared.h"

using namespace hazards;

TXL_EVENT(obj_lavafall, Create_0) {
    L(1); self[v::spd] = 2;
    L(2); self[v::_y] = 0;
    L(3); self[v::surf] = -1;
}

TXL_EVENT(obj_lavafall, Step_0) { L(1); self[v::_y] += self[v::spd]; }

// The engine runs no Clean Up at a room's end.
TXL_EVENT(obj_lavafall, Other_5) { L(1); FreeSurface(self); }

// Made again when the graphics device lost it; the scroll carries on. The tiling renews every
// pixel, so the surface is not cleared. A fall placed without a look draws nothing: a surface no
// sprite wide would end the game.
TXL_EVENT(obj_lavafall, Draw_0) {
    if (!bi::sprite_exists(self.sprite_index).Truthy()) return;
    L(1); if (!bi::surface_exists(self[v::surf]).Truthy())
              self[v::surf] = bi::surface_create({bi::sprite_get_width(self.sprite_index), hazards::RoomHeight()});
    L(2); bi::surface_set_target(self[v::surf]);
          bi::draw_sprite_tiled({self.sprite_index, 0, 0, self[v::_y]});
          bi::surface_reset_target();
    L(3); bi::draw_surface({self[v::surf], self.x, self.y});
}

TXL_EVENT(obj_lavafall, CleanUp_0) { L(1); FreeSurface(self); }
