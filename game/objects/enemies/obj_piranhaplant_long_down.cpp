// The hanging pipe plant: the pipe plant's cycle upside down, out of a ceiling pipe 32 pixels
// down and back up, drawn upside down and never mirrored sideways. The pipe plant's Alarm 3 ends
// the way back at its start.
#include "Enemies_Shared.h"

using namespace enemies;

TXL_EVENT(obj_piranhaplant_long_down, Alarm_0) { PlantEmergence(self, false, 1); }

TXL_EVENT(obj_piranhaplant_long_down, Alarm_1) {
    PlantRiseEnd(self, -kPlantRise);
    L(2); self.alarm[2] = kPlantOut;
}

TXL_EVENT(obj_piranhaplant_long_down, Alarm_2) { PlantSinkStart(self, -1); }

TXL_EVENT(obj_piranhaplant_long_down, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), self.y, 1, -1, 0, kWhite, 1});
}
