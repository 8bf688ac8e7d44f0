// The yellow switch palace (the only one with a Draw of its own, the same as the panel's).
#include "Switch_Palaces.h"
#include "Names.h"
#include "Facade.h"

using namespace world_map;

TXL_EVENT(obj_levelpalace_y, Create_0) { PalaceCreate(self, kYellowPalace); }

TXL_EVENT(obj_levelpalace_y, Alarm_1) { PalaceEnter(self, kYellowPalace); }

TXL_EVENT(obj_levelpalace_y, Alarm_2) { PalacePress(self, kYellowPalace); }

TXL_EVENT(obj_levelpalace_y, Draw_0) { NodeDraw(self); }
