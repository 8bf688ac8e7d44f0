// The spin puff: smoke with four stars spreading from it for 16 steps. It goes at the end of its
// animation, as the other puffs do.
#include "Effects_Shared.h"

using namespace effects;

namespace {
constexpr int kSpinSound = 108, kStar = 1355;
}  // namespace

TXL_EVENT(obj_spinsmoke, Create_0) {
    L(1); scr::audio_stop_play_sound({kSpinSound, 0, false});
    L(2); self.image_speed = 0.15;
    L(3); self[v::starx] = 0;
          self[v::stary] = 0;
          self[v::starstop] = 0;
    L(4); self.alarm[0] = 1;
          self.alarm[1] = 16;
}

// Two pixels sideways and one up or down a step, until the stars have gone.
TXL_EVENT(obj_spinsmoke, Alarm_0) {
    L(1); self[v::starx] += 2;
          self[v::stary] += 1;
    L(2); if (self[v::starstop] == 0) self.alarm[0] = 1;
}

TXL_EVENT(obj_spinsmoke, Alarm_1) { L(1); self[v::starstop] = 1; }

TXL_EVENT(obj_spinsmoke, Other_7) { L(1); bi::instance_destroy(); }

TXL_EVENT(obj_spinsmoke, Draw_0) {
    L(1); const Value rx = bi::round(self.x), ry = bi::round(self.y);
          bi::draw_sprite({self.sprite_index, -1, rx, ry});
    L(2); if (self[v::starstop] == 0) {
              const Value sx = self[v::starx], sy = self[v::stary];
              bi::draw_sprite({kStar, 0, rx + sx, ry + sy});
              bi::draw_sprite({kStar, 0, rx + sx, ry - sy});
              bi::draw_sprite({kStar, 0, rx - sx, ry + sy});
              bi::draw_sprite({kStar, 0, rx - sx, ry - sy});
          }
}
