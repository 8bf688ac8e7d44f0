// The Q-switch: a carried switch that a player presses by landing on it, starting the level's
// Q-switch run for 700 steps and the running-out jingle.
#include "Holdable_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kReady = 1176, kFlat = 1175;
constexpr int kRunningOutJingle = 123;
constexpr int kRunSteps = 700;
constexpr int kStartRun = 2;
}  // namespace

TXL_EVENT(obj_qswitch, Create_0) {
    L(1); bi::event_inherited();
    L(2); SwitchLight(self);
}

TXL_EVENT(obj_qswitch, Destroy_0) {
    L(1); bi::event_inherited();
    L(2); SwitchLightOut(self);
}

TXL_EVENT(obj_qswitch, Alarm_0) { L(1); SwitchEnd(self); }

// Collision with obj_playerparent (616): pressed, it can be neither picked up nor pressed again.
TXL_COLLISION(obj_qswitch, obj_playerparent) {
    L(1); if (self.sprite_index == kFlat) return;
    L(2); bi::event_inherited();
}

// User event 1: the press. The run lasts 700 steps and the jingle's length after them; a press
// while it runs starts it over.
TXL_EVENT(obj_qswitch, Other_11) {
    L(1); if (!(self.sprite_index == kReady)) return;
    L(2); SwitchPressed(self, kFlat, false);
    L(3); TXL_WITH(Value(obj::obj_levelcontrol)) {
              // A sound the engine cannot measure (-1, as with audio off) adds no wait.
              self.alarm[6] = kRunSteps + bi::max({0, bi::audio_sound_length(kRunningOutJingle)}) * txl::BuiltinGlobal(v::room_speed);
              bi::event_user(kStartRun);
          }
    L(4); PlayersStop(self);
}
