// The grey walker: paces its platform, turning at walls, ledges and enemies with a short turning
// animation; only full-strength shots and the hard attacks defeat it.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kCorpseSprite = 541, kTurnSprite = 542, kWalkSprite = 543;
constexpr int kGroundWalk = 6;
}  // namespace

TXL_EVENT(obj_grayrus, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 3;
          self[v::stomp] = 0;
          self[v::edible] = 2;
    L(3); self[v::deathsprite] = kCorpseSprite;
          self[v::stompsprite] = kCorpseSprite;
    L(4); self.image_speed = 0.15;
    L(5); self.alarm[10] = 2;
}

// Any change of direction within the step starts the turning animation, once.
TXL_EVENT(obj_grayrus, Step_0) {
    L(1); self[v::prevhspeed] = self.hspeed;
    L(2); bi::event_inherited();
    L(3); bi::event_user(kGroundWalk);
    L(4); if (self.hspeed != self[v::prevhspeed] && self.sprite_index != kTurnSprite) {
              self.sprite_index = kTurnSprite;
              self.image_speed = 0.3;
              self.image_index = 0;
          }
}

TXL_EVENT(obj_grayrus, Other_7) {
    L(1); if (self.sprite_index == kTurnSprite) {
              self.sprite_index = kWalkSprite;
              self.image_speed = 0.15;
              self.image_index = 0;
          }
}

TXL_EVENT(obj_grayrus, Other_11) { StompRemoval(self); }

TXL_EVENT(obj_grayrus, Draw_0) { CommonDraw(self); }
