// The chasing mole: from two steps in it gains speed toward the player while it stands (held at
// 1.8 to the right; to the left it falls back to 1.5 past 1.8), always faces the player, hops back
// off whatever turns it, and raises dust every 8 steps while it skids.
#include "Moles_Shared.h"

using namespace walkers;

namespace {
constexpr int kDustSprite = 1318;
constexpr int kDustEvery = 8;
constexpr double kGain = 0.0524, kTop = 1.8, kFallBack = 1.5, kSkid = 0.1;
}  // namespace

TXL_EVENT(obj_monty_chase, Create_0) {
    L(1); bi::event_inherited();
    L(2); MoleFlags(self);
          self.image_speed = 0.3;
          self.alarm[10] = 2;
          self.alarm[0] = 3;
          self[v::charge] = 0;
}

// Dust behind it at its feet: moving right while facing left (also in the air), or left while
// facing right on the ground.
TXL_EVENT(obj_monty_chase, Alarm_0) {
    L(1); if ((self.hspeed > kSkid && self[v::xscale] == -1) ||
              (self.hspeed < -kSkid && self[v::xscale] == 1 && self.gravity == 0)) {
              Value dust = scr::instance_create({self.x - 8 * self[v::xscale], self.bbox_bottom, obj::obj_smoke});
              TXL_WITH(dust) {
                  self.sprite_index = kDustSprite;
                  self.image_speed = 0.15;
              }
          }
    L(2); self.alarm[0] = kDustEvery;
}

TXL_EVENT(obj_monty_chase, Alarm_10) { ChargeFlag(self); }

TXL_EVENT(obj_monty_chase, Step_0) {
    L(1); self[v::prevhspeed] = self.hspeed;
    L(2); bi::event_inherited();
    L(3); if (self.hspeed != self[v::prevhspeed]) {
              self.hspeed = bi::sign(self.hspeed) * kFallBack;
              if (self.gravity == 0) {
                  self.vspeed = -1;
                  self.y -= 1;
              }
          }
    L(4); if (self[v::charge] == 1 && self.gravity == 0) {
              if (PlayerRightOf(self)) {
                  self.hspeed += kGain;
                  if (self.hspeed > kTop) self.hspeed = kTop;
              } else {
                  self.hspeed -= kGain;
                  if (self.hspeed < -kTop) self.hspeed = -kFallBack;
              }
          }
    L(5); self[v::xscale] = PlayerRightOf(self) ? 1 : -1;
}

TXL_EVENT(obj_monty_chase, Other_11) { StompRemoval(self); }

TXL_EVENT(obj_monty_chase, Draw_0) { CommonDraw(self); }
