// The boomerang: out level with a slight rise, then easing flat, sinking, and turning back to fly
// home at 2, where only its own thrower catches it; through walls and the player, gone off view.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr double kTurnRate = 0.075, kHomeSpeed = 2;
constexpr double kEase = 0.05, kSink = 0.75;
constexpr double kViewMargin = 16;
constexpr int kLevelOff = 15, kTurnIn = 8;
}  // namespace

TXL_EVENT(obj_boomerangbro_boomerang, Create_0) {
    L(1); self.image_speed = 0.3;
          self[v::ready] = 0;
          self[v::ready2] = 0;
          self[v::ready3] = 0;
          self[v::parent] = -1;
          self.alarm[0] = 32;
          self.vspeed = -0.75;
}

TXL_EVENT(obj_boomerangbro_boomerang, Alarm_0) {
    L(1); self[v::ready2] = 1;
          self.alarm[1] = kLevelOff;
}

TXL_EVENT(obj_boomerangbro_boomerang, Alarm_1) {
    L(1); self[v::ready2] = 2;
          self.alarm[2] = kTurnIn;
}

// One with no horizontal speed never turns back.
TXL_EVENT(obj_boomerangbro_boomerang, Alarm_2) {
    L(1); if (self.hspeed > 0) self[v::ready] = 1;
          else if (self.hspeed < 0) self[v::ready] = -1;
}

TXL_EVENT(obj_boomerangbro_boomerang, Step_0) {
    // The turn tests before it changes, so the last change may overshoot the home speed for a step.
    L(1); if (self[v::ready] == 1) {
              if (self.hspeed > -kHomeSpeed) {
                  self.hspeed -= kTurnRate;
              } else {
                  self.hspeed = -kHomeSpeed;
                  self.vspeed = 0;
                  self[v::ready] = 0;
                  self[v::ready2] = 1;
                  self[v::ready3] = 1;
              }
          } else if (self[v::ready] == -1) {
              if (self.hspeed < kHomeSpeed) {
                  self.hspeed += kTurnRate;
              } else {
                  self.hspeed = kHomeSpeed;
                  self.vspeed = 0;
                  self[v::ready] = 0;
                  self[v::ready2] = 1;
                  self[v::ready3] = 1;
              }
          }
    L(2); if (self[v::ready2] == 1) {
              if (self.vspeed > 0) self.vspeed -= kEase;
              else if (self.vspeed < 0) self.vspeed += kEase;
              else self.vspeed = 0;
          } else if (self[v::ready2] == 2) {
              if (self.vspeed < kSink) self.vspeed += kEase;
              else self.vspeed = kSink;
          }
    L(3); if (scr::outside_view({kViewMargin}).Truthy()) {
              bi::instance_destroy();
    // Caught by its own thrower's box once home-bound; a thrower that is gone catches nothing.
    L(4); } else if (Value(self[v::ready3]).Truthy() &&
                     bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom,
                                              self[v::parent], false, true}).Truthy()) {
              bi::instance_destroy();
          }
}

TXL_COLLISION(obj_boomerangbro_boomerang, obj_playerparent) {
    L(1); TXL_WITH(other.id) bi::event_user(0);
}

TXL_EVENT(obj_boomerangbro_boomerang, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), self.image_xscale, 1, 0,
                               kWhite, 1});
}
