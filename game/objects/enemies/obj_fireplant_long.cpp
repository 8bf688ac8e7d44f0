// The long fire plant: the fire-spitting plant with its mouth 8 pixels above its origin, its
// second spit heard alike everywhere, its aims drawn only while it is out, at the player and at
// what stands for it in a pipe or dead.
#include "Plants_Shared.h"

using namespace enemies;

namespace {
constexpr double kMouth = -8;
}  // namespace

TXL_EVENT(obj_fireplant_long, Alarm_4) {
    FirePlantSpit(self, kMouth, SpitHeard::kAtTargetHeight);
    L(5); self.alarm[5] = kFirePlantSecondSpit;
}

TXL_EVENT(obj_fireplant_long, Alarm_5) { FirePlantSpit(self, kMouth, SpitHeard::kUnplaced); }

TXL_EVENT(obj_fireplant_long, Step_0) { FirePlantFace(self, kMouth, false); }

TXL_EVENT(obj_fireplant_long, Draw_0) { LongFirePlantDraw(self, kMouth, 1); }
