// The oink pop-up: it hops, bounces, rests and shrinks away.
#include "Controller_Constants.h"
#include "Names.h"
#include "Facade.h"

namespace {
using namespace controller;
constexpr int kOink = 203;  // the oink sound (game/assets/sounds.txt)
}  // namespace

// ---- The pop-up: 0 growing, 1 falling and bouncing, 2 resting, 3 shrinking ---------------------

TXL_EVENT(obj_sound_oink_b, Create_0) {
    L(1); scr::audio_stop_play_sound({kOink, 0, false});
    // Gain and pitch go to the asset, after the sound has started.
    L(2); bi::audio_sound_gain({kOink, bi::random_range({0.9, 1}), 0});
    L(3); bi::audio_sound_pitch({kOink, bi::random_range({0.5, 1})});
    L(4); self.vspeed = -4;
    L(5); self.gravity = 0.2;
    L(6); self[v::scale] = 0;
    L(7); self[v::ready] = 0;
}

TXL_EVENT(obj_sound_oink_b, Alarm_0) { L(1); self[v::ready] = 3; }

// One phase a step: a phase that ends starts the next one in the following step.
TXL_EVENT(obj_sound_oink_b, Step_0) {
    L(1); if (self[v::ready] == 0) {
              L(2); self[v::scale] += 0.1;
              L(3); if (self[v::scale] > 1) {
                        self[v::ready] = 1;
                        self[v::scale] = 1;
                    }
          } else if (self[v::ready] == 1) {
              L(5); if (self.y > self.ystart) self.y = self.ystart;
              L(6); if (self.vspeed > 0.5) {
                        self.vspeed = Value(self.vspeed) / -2;  // a bounce at half speed
                    } else {
                        L(7); self.gravity = 0;
                        self.vspeed = 0;
                        self[v::ready] = 2;
                        self.alarm[0] = 32;
                    }
          } else if (self[v::ready] == 3) {
              L(9); self[v::scale] -= 0.05;
              L(10); if (self[v::scale] < 0.05) bi::instance_destroy();
          }
}

TXL_EVENT(obj_sound_oink_b, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), self[v::scale],
                               self[v::scale], 0, kWhite, 1});
}
