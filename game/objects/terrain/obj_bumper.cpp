// A bumper: a player touching it is pushed straight away from its centre, or bounced up when well
// above it; each touch makes it swell and shrink back. Now and then it blinks.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kBumpSound = 128, kBumpJump = 4;
constexpr int kBlinkSteps = 10, kRestSteps = 120;
constexpr double kPush = 3, kBounce = 3.4675, kAbove = 12;
constexpr double kSwell = 0.05, kSwellTop = 1.2;
constexpr int kGrowing = 1, kShrinking = 2;
constexpr int kBumperTint = 16777215;
}  // namespace

TXL_EVENT(obj_bumper, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
    L(2); self[v::ready] = 0;
          self[v::scale] = 1;
    L(3); self.alarm[0] = kRestSteps;
}

// Frame 1 for 10 steps, then frame 0 for 120 to 239.
TXL_EVENT(obj_bumper, Alarm_0) {
    L(1); if (self.image_index != 0) {
              self.image_index = 0;
              self.alarm[0] = kRestSteps + bi::random(bi::round(kRestSteps));
          } else {
    L(2);     self.image_index = 1;
              self.alarm[0] = kBlinkSteps;
          }
}

// The swell after a touch: up by 0.05 a step past 1.2, then back down to 1.
TXL_EVENT(obj_bumper, Step_0) {
    L(1); if (self[v::ready] == kGrowing) {
              self[v::scale] += kSwell;
              if (self[v::scale] > kSwellTop) self[v::ready] = kShrinking;
          } else if (L(2), self[v::ready] == kShrinking) {
              self[v::scale] -= kSwell;
              if (self[v::scale] < 1) {
                  self[v::scale] = 1;
                  self[v::ready] = 0;
              }
          }
}

// Every step of a touch: the player's speeds are replaced, never added to.
TXL_COLLISION(obj_bumper, obj_playerparent) {
    L(1); scr::audio_stop_play_sound({kBumpSound, 0, false});
    L(2); self[v::ready] = kGrowing;
          self[v::scale] = 1;
    L(3); const Value d = bi::point_direction({self.x, self.y, other.x, other.y});
    L(4); other.hspeed = bi::lengthdir_x({kPush, d});
    L(5); if (other.y < self.y - kAbove) {
              other.vspeed = -kBounce;
              other[v::jumping] = scr::input_check(kBumpJump).Truthy() ? 1 : 2;
          } else {
    L(6);     other.vspeed = bi::lengthdir_y({kPush, d});
          }
}

TXL_EVENT(obj_bumper, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), self[v::scale], self[v::scale], 0,
                               kBumperTint, 1});
}
