// The skeleton walker: plods along, turns back at ledges with a short turning animation and walks
// through other enemies; a stomp only scatters it into a bone pile that raises it again.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kGroundWalk = 6;
}  // namespace

TXL_EVENT(obj_drybones, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 1;
          self[v::stomp] = 4;
          self[v::edible] = 2;
          self[v::deathsprite] = kSkeletonWalk;
          self[v::enemyturn] = false;
    L(3); self.image_speed = 0.125;
          self.alarm[10] = 2;
}

// Only a turn of the ground walk starts the turning animation, and once.
TXL_EVENT(obj_drybones, Step_0) {
    L(1); bi::event_inherited();
    L(2); self[v::prevhspeed] = self.hspeed;
    L(3); bi::event_user(kGroundWalk);
    L(4); FaceBySpeed(self);
    L(5); if (self.hspeed != self[v::prevhspeed] && self.sprite_index != kSkeletonTurn) {
              self.sprite_index = kSkeletonTurn;
              self.image_speed = 0.3;
              self.image_index = 0;
          }
}

TXL_EVENT(obj_drybones, Other_7) { SkeletonTurnEnd(self); }

TXL_EVENT(obj_drybones, Other_11) { SkeletonCollapse(self, 0); }

TXL_EVENT(obj_drybones, Draw_0) { CommonDraw(self); }
