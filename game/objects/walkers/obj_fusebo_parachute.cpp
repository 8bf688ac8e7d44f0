// The parachuting walking bomb: sinks slowly under its parachute, drifting toward the player; on
// the ground it stops, the folded parachute slides down behind it, and 30 steps later it is a
// cannon-fired bomb. Stomped, knocked or in lava in the air, it ends as the walking bomb does.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kLandingSprite = 230;
}  // namespace

TXL_EVENT(obj_fusebo_parachute, Create_0) { ParachuteCreate(self); }

TXL_EVENT(obj_fusebo_parachute, Alarm_0) { ParachuteBecomes(self, obj::obj_fusebo_cannon); }

TXL_EVENT(obj_fusebo_parachute, Alarm_10) { ParachuteDrift(self); }

TXL_EVENT(obj_fusebo_parachute, Step_0) { ParachuteLanding(self); }

TXL_EVENT(obj_fusebo_parachute, Other_14) { ParachuteFall(self); }

TXL_EVENT(obj_fusebo_parachute, Draw_0) { ParachuteDraw(self, kLandingSprite); }
