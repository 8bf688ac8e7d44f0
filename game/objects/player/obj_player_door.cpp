// The player going through a door: it stands in the idle (or carrying) pose while the door opens;
// once the door arms its alarm 0 it hands the player over to the exit, in another room or here.
#include "Scripted_Players.h"

namespace sp = scripted;

TXL_EVENT(obj_player_door, Create_0) {
    L(1); self[v::destination] = sp::kNoone;
    L(2); self[v::exit_id] = -1;
    L(3); self[v::my_door] = sp::kNoone;
    L(4); sp::StartCarrying(self);
    L(5); self.alarm[2] = 1;
}

// The hand-over: the exit globals, then the destination room, or this room's exit node at once.
TXL_EVENT(obj_player_door, Alarm_0) {
    L(1); G[v::postchange] = 0;
    L(2); G[v::exit_id] = self[v::exit_id];
    L(3); if (!(self[v::destination] == sp::kNoone)) {
              bi::room_goto(self[v::destination]);
              return;
          }
    // The level's buttons wait three steps again, and the door shows closed.
    L(4); TXL_WITH(Value(obj::obj_levelcontrol)) {
              self[v::barrier] = 0;
              self.alarm[5] = 3;
          }
    L(5); TXL_WITH(self[v::my_door]) {
              self.image_speed = 0;
              self.image_index = 0;
          }
    L(6); sp::ExitHere(self);
}

TXL_EVENT(obj_player_door, Alarm_2) { L(1); self.alarm[2] = player::StarFlash(self); }

// The first frame of the pose, still.
TXL_EVENT(obj_player_door, Step_2) {
    L(1); self.image_speed = 0;
    L(2); self.image_index = 0;
    L(3); self.sprite_index = self[v::holding] == 0 ? scr::player_idle() : scr::player_hold();
}

// The carried item behind, then the cape and the pose one pixel below the position, in the palette.
TXL_EVENT(obj_player_door, Draw_0) {
    L(1); if (self[v::holding] == 1 && self.vspeed == 0) sp::DrawCarried(self, 10, 1, 3);
    L(2); scr::player_set_palette(self.id);
    L(3); if (G[v::powerup] >= sp::kCapeForm)
              bi::draw_sprite_ext({sp::kCapeStand, 0, bi::round(self.x), bi::round(self.y) + 1, self.image_xscale, 1, 0, sp::kWhite, 1});
    L(4); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + 1, self.image_xscale, 1, 0,
                               sp::kWhite, 1});
    L(5); scr::pal_swap_reset();
}
