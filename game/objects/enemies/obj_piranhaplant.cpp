// The biting pipe plant: hidden in its pipe, it rises 32 pixels, stays out 60 steps, sinks and
// rests 60 steps, and does not come out while the first player stands within 32 pixels of it.
#include "Enemies_Shared.h"

using namespace enemies;

TXL_EVENT(obj_piranhaplant, Create_0) { PlantCreate(self); }

TXL_EVENT(obj_piranhaplant, Alarm_0) { PlantEmergence(self); }

TXL_EVENT(obj_piranhaplant, Alarm_1) {
    PlantRiseEnd(self);
    L(2); self.alarm[2] = kPlantOut;
}

TXL_EVENT(obj_piranhaplant, Alarm_2) { PlantSinkStart(self); }

TXL_EVENT(obj_piranhaplant, Alarm_3) { PlantSinkEnd(self); }

// Its own step, empty: the enemy parent's would walk, land and push it out of its pipe, and the
// cycle moves it by its vertical speed alone.
TXL_EVENT(obj_piranhaplant, Step_0) { L(1); }

TXL_COLLISION(obj_piranhaplant, obj_playerparent) { PlantContact(self); }

TXL_EVENT(obj_piranhaplant, Other_10) { PlantPuff(self, false); }

TXL_EVENT(obj_piranhaplant, Other_25) { PlantPuff(self, true); }

TXL_EVENT(obj_piranhaplant, Draw_0) { PlantDraw(self); }
