// The ninja: it stands where it was put, faces the player, and hops straight up on its own, resting
// 60 to 119 steps on the ground between hops.
#include "Hopnik_Shared.h"

using namespace walkers;

namespace {
constexpr int kCorpseSprite = 978;
}  // namespace

TXL_EVENT(obj_hopnik, Create_0) { HopnikCreate(self, kCorpseSprite); }

TXL_EVENT(obj_hopnik, Alarm_0) { HopStart(self); }

TXL_EVENT(obj_hopnik, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self.gravity > 0) HopFallStart(self);
          else {
              L(3); if (self[v::jumping] == kHopFalling) {
                        self[v::jumping] = 0;
                        self.alarm[0] = HopRest();
                    }
          }
    L(4); FacePlayer(self);
}

TXL_EVENT(obj_hopnik, Other_11) { StompRemoval(self); }

TXL_EVENT(obj_hopnik, Draw_0) { CommonDraw(self); }
