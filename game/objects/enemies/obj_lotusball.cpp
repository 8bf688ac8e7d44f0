// The pollen ball: out along its launch for 100 steps, then it stops, sways 2 pixels either way
// and sinks like pollen, never faster than 3 a step; it hurts on every step of contact and goes
// 32 pixels past the view's sides or bottom (not its top).
#include "Lotus_Shared.h"

using namespace enemies;

namespace {
constexpr int kLaunch = 100, kFirstSway = 4, kSwayEvery = 8;
constexpr double kSway = 0.5, kSinkGravity = 0.025, kSinkCap = 3;
}  // namespace

TXL_EVENT(obj_lotusball, Create_0) {
    L(1); self.image_speed = 0.2;
    L(2); self[v::ready] = 0;
    L(3); self.alarm[0] = kLaunch;
    FireballLight(self);
}

TXL_EVENT(obj_lotusball, Destroy_0) { FireballDropLight(self); }

// The launch over: still but for a half-pixel sway, starting outward.
TXL_EVENT(obj_lotusball, Alarm_0) {
    L(1); self[v::ready] = 1;
    L(2); self.vspeed = 0;
    L(3); self.alarm[1] = kFirstSway;
    L(4); self.hspeed = bi::sign(self.hspeed) * kSway;
}

TXL_EVENT(obj_lotusball, Alarm_1) {
    L(1); self.hspeed = -self.hspeed;
    L(2); self.alarm[1] = kSwayEvery;
}

TXL_EVENT(obj_lotusball, Step_0) {
    L(1); if (self[v::ready] == 1) {
              if (self.vspeed > kSinkCap) self.vspeed = kSinkCap;
              else self.gravity = kSinkGravity;
          }
    L(2); LotusBallOutOfView(self, false);
}

TXL_COLLISION(obj_lotusball, obj_playerparent) { FireballHurt(self, other); }
