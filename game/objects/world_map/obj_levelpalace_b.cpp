// The blue switch palace.
#include "Switch_Palaces.h"
#include "Names.h"
#include "Facade.h"

using namespace world_map;

// Runs creation, entry and pressing through the shared palace code with kBluePalace: shard frame
// 3, room 9803.
TXL_EVENT(obj_levelpalace_b, Create_0) { PalaceCreate(self, kBluePalace); }

TXL_EVENT(obj_levelpalace_b, Alarm_1) { PalaceEnter(self, kBluePalace); }

TXL_EVENT(obj_levelpalace_b, Alarm_2) { PalacePress(self, kBluePalace); }

