// The red ninja: after the one hop its start arms, it hops only when the player presses Jump while
// it stands, so the two jump together.
#include "Hopnik_Shared.h"

using namespace walkers;

namespace {
constexpr int kCorpseSprite = 979;
constexpr int kJumpAction = 4;
}  // namespace

TXL_EVENT(obj_hopnik_red, Create_0) { HopnikCreate(self, kCorpseSprite); }

TXL_EVENT(obj_hopnik_red, Alarm_0) { HopStart(self); }

// A press in the step it lands already counts; the hop starts at the next step's alarm.
TXL_EVENT(obj_hopnik_red, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self.gravity > 0) HopFallStart(self);
          else {
              L(3); if (self[v::jumping] == kHopFalling) self[v::jumping] = 0;
                    if (self[v::jumping] == 0 && scr::input_check_pressed({kJumpAction}).Truthy()) self.alarm[0] = 1;
          }
    L(4); FacePlayer(self);
}

TXL_EVENT(obj_hopnik_red, Other_11) { StompRemoval(self); }

TXL_EVENT(obj_hopnik_red, Draw_0) { CommonDraw(self); }
