// The blue pipe plant: the pipe plant's cycle, coming out whenever there is a player, even one
// standing on its pipe.
#include "Enemies_Shared.h"

using namespace enemies;

TXL_EVENT(obj_piranhaplant_blue, Create_0) { PlantCreate(self, 2, true); }

TXL_EVENT(obj_piranhaplant_blue, Alarm_0) {
    L(1); if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
              self.vspeed = -1;
              self.alarm[1] = kPlantRise;
    L(2); } else {
              self.alarm[0] = 1;
          }
}

TXL_EVENT(obj_piranhaplant_blue, Alarm_1) {
    PlantRiseEnd(self);
    L(2); self.alarm[2] = kPlantOut;
}

TXL_EVENT(obj_piranhaplant_blue, Alarm_2) { PlantSinkStart(self); }

TXL_EVENT(obj_piranhaplant_blue, Alarm_3) { PlantSinkEnd(self); }

TXL_COLLISION(obj_piranhaplant_blue, obj_playerparent) { PlantContact(self); }

TXL_EVENT(obj_piranhaplant_blue, Other_10) { PlantPuff(self, false); }

TXL_EVENT(obj_piranhaplant_blue, Other_25) { PlantPuff(self, true); }

TXL_EVENT(obj_piranhaplant_blue, Draw_0) { PlantDraw(self); }
