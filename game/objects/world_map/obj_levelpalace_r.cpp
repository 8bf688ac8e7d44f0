// The red switch palace.
#include "Switch_Palaces.h"
#include "Names.h"
#include "Facade.h"

using namespace world_map;

// Feeds kRedPalace to the shared palace code; alarm 2 rearms itself until eff, set to 8 here, is
// 0.
TXL_EVENT(obj_levelpalace_r, Create_0) { PalaceCreate(self, kRedPalace); }

TXL_EVENT(obj_levelpalace_r, Alarm_1) { PalaceEnter(self, kRedPalace); }

TXL_EVENT(obj_levelpalace_r, Alarm_2) { PalacePress(self, kRedPalace); }

