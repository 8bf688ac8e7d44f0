// The walrus: a walker that plays a short turn whenever its pace changes in its parent's step, and
// lies flattened when stomped.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kWalkSprite = 1515, kTurnSprite = 1514, kFlatSprite = 1513;
}  // namespace

TXL_EVENT(obj_walrus, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 3;
          self[v::stomp] = 0;
          self[v::edible] = 2;
          self[v::deathsprite] = kFlatSprite;
          self[v::stompsprite] = kFlatSprite;
          self.image_speed = 0.15;
          self.alarm[10] = 2;
}

// A change of pace in the parent's step (a wall, another enemy) starts the turn, unless one plays;
// a change made elsewhere (the start) does not.
TXL_EVENT(obj_walrus, Step_0) {
    L(1); self[v::prevhspeed] = self.hspeed;
    L(2); bi::event_inherited();
    L(3); if (self.hspeed != self[v::prevhspeed] && self.sprite_index != kTurnSprite) {
              self.sprite_index = kTurnSprite;
              self.image_speed = 0.3;
              self.image_index = 0;
          }
}

// Animation end: the turn is over, it walks on.
TXL_EVENT(obj_walrus, Other_7) {
    L(1); if (self.sprite_index == kTurnSprite) {
              self.sprite_index = kWalkSprite;
              self.image_speed = 0.15;
              self.image_index = 0;
          }
}

// User event 1: StompFlatten, the remains facing as it did.
TXL_EVENT(obj_walrus, Other_11) { StompRemoval(self); }

TXL_EVENT(obj_walrus, Draw_0) { CommonDraw(self); }
