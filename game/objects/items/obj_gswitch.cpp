// The grey switch: a carried switch that a player presses by landing on it, turning the enemies
// into silver coins for 700 steps through the level controller.
#include "Holdable_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kReady = 547, kFlat = 546;
constexpr int kEffectSteps = 700;
constexpr int kStartEffect = 3;
}  // namespace

TXL_EVENT(obj_gswitch, Create_0) {
    L(1); bi::event_inherited();
    L(2); SwitchLight(self);
}

TXL_EVENT(obj_gswitch, Destroy_0) {
    L(1); bi::event_inherited();
    L(2); SwitchLightOut(self);
}

TXL_EVENT(obj_gswitch, Alarm_0) { L(1); SwitchEnd(self); }

// Collision with obj_playerparent (616): pressed, it can be neither picked up nor pressed again.
TXL_COLLISION(obj_gswitch, obj_playerparent) {
    L(1); if (self.sprite_index == kFlat) return;
    L(2); bi::event_inherited();
}

// User event 1: the press; a press while the effect lasts starts its 700 steps over.
TXL_EVENT(obj_gswitch, Other_11) {
    L(1); if (!(self.sprite_index == kReady)) return;
    L(2); SwitchPressed(self, kFlat, true);
    L(3); TXL_WITH(Value(obj::obj_levelcontrol)) {
              self.alarm[7] = kEffectSteps;
              bi::event_user(kStartEffect);
          }
    L(4); PlayersStop(self);
}
