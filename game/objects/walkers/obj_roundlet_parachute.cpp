// The parachuting round walker: sinks slowly under its parachute, drifting toward the player; on the
// ground it stops, the folded parachute slides down behind it, and it becomes a plain round walker.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kLandingSprite = 9512;
}  // namespace

TXL_EVENT(obj_roundlet_parachute, Create_0) { ParachuteCreate(self); }

TXL_EVENT(obj_roundlet_parachute, Alarm_0) { ParachuteBecomes(self, obj::obj_roundlet); }

TXL_EVENT(obj_roundlet_parachute, Alarm_10) { ParachuteDrift(self); }

TXL_EVENT(obj_roundlet_parachute, Step_0) { ParachuteLanding(self); }

TXL_EVENT(obj_roundlet_parachute, Other_14) { ParachuteFall(self); }

TXL_EVENT(obj_roundlet_parachute, Draw_0) { ParachuteDraw(self, kLandingSprite); }
