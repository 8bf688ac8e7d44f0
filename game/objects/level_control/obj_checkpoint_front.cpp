// The front part of a checkpoint post, drawn over the player; its piece animates it.
#include "Level_Shared.h"
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_checkpoint_front, Create_0) {
    L(1); self.image_speed = 0;
          self[v::anim] = 0;
}

TXL_EVENT(obj_checkpoint_front, Draw_0) { L(1); bi::draw_sprite({self.sprite_index, self[v::anim], self.x, self.y}); }
