// The hanging fire plant: the fire-spitting plant out of a ceiling pipe, 32 pixels down and back
// up, its mouth 8 pixels below its origin and its body upside down; its first spit is heard at
// the plant, its second at the target's height; its aims as the long fire plant's.
#include "Plants_Shared.h"

using namespace enemies;

namespace {
constexpr double kMouth = 8;
}  // namespace

TXL_EVENT(obj_fireplant_long_down, Create_0) { FirePlantCreate(self); }

TXL_EVENT(obj_fireplant_long_down, Alarm_0) { PlantEmergence(self, true, 1); }

// The hanging pipe plant's stop below its pipe, then the fire plant's stay and first spit.
TXL_EVENT(obj_fireplant_long_down, Alarm_1) { FirePlantOutOfPipe(self); }

TXL_EVENT(obj_fireplant_long_down, Alarm_2) { PlantSinkStart(self, -1); }

TXL_EVENT(obj_fireplant_long_down, Alarm_3) { FirePlantBackInPipe(self); }

TXL_EVENT(obj_fireplant_long_down, Alarm_4) {
    FirePlantSpit(self, kMouth, SpitHeard::kAtPlant);
    L(5); self.alarm[5] = kFirePlantSecondSpit;
}

TXL_EVENT(obj_fireplant_long_down, Alarm_5) { FirePlantSpit(self, kMouth, SpitHeard::kAtTargetHeight); }

TXL_EVENT(obj_fireplant_long_down, Step_0) { FirePlantFace(self, kMouth, true); }

TXL_EVENT(obj_fireplant_long_down, Draw_0) { LongFirePlantDraw(self, kMouth, -1); }
