// The arcing plant fireball: thrown up at 4, back down under 0.2 of gravity, never faster than 4;
// gone 16 pixels past view 0 to a side or below, never above.
#include "Plants_Shared.h"
#include "../actors/Actor_Constants.h"

using namespace enemies;

namespace {
constexpr double kThrow = -4, kGravity = 0.2, kFallCap = 4, kViewMargin = 16;
constexpr int kFrontDepth = -1, kFrontAfter = 6;
}  // namespace

TXL_EVENT(obj_plantfire2, Create_0) {
    L(1); self.vspeed = kThrow;
          self.gravity = kGravity;
    L(2); self.image_speed = 0.2;
    L(3); self.alarm[0] = kFrontAfter;
    FireballLight(self);
}

TXL_EVENT(obj_plantfire2, Destroy_0) { FireballDropLight(self); }

TXL_EVENT(obj_plantfire2, Alarm_0) { L(1); self.depth = kFrontDepth; }

// At the cap gravity stops: from then on it falls at exactly 4.
TXL_EVENT(obj_plantfire2, Step_0) {
    L(1); if (self.vspeed > kFallCap) {
              self.vspeed = kFallCap;
              self.gravity = 0;
          }
    L(2); const Value vx = scr::__view_get({actors::kViewX, 0}), vy = scr::__view_get({actors::kViewY, 0});
          const Value vw = scr::__view_get({actors::kViewW, 0}), vh = scr::__view_get({actors::kViewH, 0});
          if (self.x < vx - kViewMargin || self.x > vx + vw + kViewMargin || self.y > vy + vh + kViewMargin)
              bi::instance_destroy();
}

TXL_COLLISION(obj_plantfire2, obj_playerparent) { FireballHurt(self, other); }

TXL_EVENT(obj_plantfire2, Draw_0) { FireballDraw(self); }
