// The tall pipe plant: the pipe plant's cycle 64 pixels out and back in 64 steps each, held back
// by the same 32 pixels, dying in a puff of its own. Its parent is the pipe plant, whose guarded
// contact, grey fire puff, drawing and empty step it keeps.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr double kTallRise = 64;
constexpr int kTallPuffSprite = 1314;
}  // namespace

TXL_EVENT(obj_piranhacus, Create_0) { PlantCreate(self, 2, true); }

TXL_EVENT(obj_piranhacus, Alarm_0) { PlantEmergence(self, false, -1, kTallRise); }

TXL_EVENT(obj_piranhacus, Alarm_1) {
    PlantRiseEnd(self, kTallRise);
    L(2); self.alarm[2] = kPlantOut;
}

TXL_EVENT(obj_piranhacus, Alarm_2) { PlantSinkStart(self, 1, kTallRise); }

TXL_EVENT(obj_piranhacus, Alarm_3) { PlantSinkEnd(self); }

TXL_EVENT(obj_piranhacus, Other_10) { PlantPuff(self, false, kTallPuffSprite); }
