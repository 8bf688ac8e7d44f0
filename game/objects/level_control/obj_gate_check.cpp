// A gate that the enemies thrown down in its part of the room open: each hit raises `count` from
// outside; at three it plays its opening once and leaves a puff where it stood. Solid until gone.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kOpenSound = 56;
constexpr double kOpenSpeed = 0.5;
}  // namespace

// The solid block's own Create does not run: its variables are set here, drawn by default.
TXL_EVENT(obj_gate_check, Create_0) {
    L(1); self[v::count] = 0;
    L(2); self[v::maxcount] = 3;
    L(3); self[v::ready] = 0;
    L(4); self.image_speed = 0;
          self.image_index = 0;
    L(5); self[v::terrain] = 0;
          self[v::surf] = -1;
          self[v::draw] = true;
          self[v::blow] = false;
}

// A count past the mark (several hits in one step) still opens once.
TXL_EVENT(obj_gate_check, Step_0) {
    L(1); if (self[v::count] >= self[v::maxcount] && self[v::ready] == 0) {
    L(2);     bi::audio_play_sound({kOpenSound, 0, false});
    L(3);     self[v::ready] = 1;
    L(4);     self.image_speed = kOpenSpeed;
          }
}

TXL_EVENT(obj_gate_check, Other_7) {
    L(1); scr::instance_create({self.x, self.y + 16, obj::obj_smoke});
    L(2); bi::instance_destroy();
}

TXL_EVENT(obj_gate_check, Draw_0) { L(1); bi::draw_self(); }
