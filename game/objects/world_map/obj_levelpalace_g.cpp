// The green switch palace.
#include "Switch_Palaces.h"
#include "Names.h"
#include "Facade.h"

using namespace world_map;

// Passes kGreenPalace to the shared palace code in all three events, so entry and shard colour
// agree.
TXL_EVENT(obj_levelpalace_g, Create_0) { PalaceCreate(self, kGreenPalace); }

TXL_EVENT(obj_levelpalace_g, Alarm_1) { PalaceEnter(self, kGreenPalace); }

TXL_EVENT(obj_levelpalace_g, Alarm_2) { PalacePress(self, kGreenPalace); }

