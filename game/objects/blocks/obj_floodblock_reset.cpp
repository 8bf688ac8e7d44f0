// The reset block: a flood block that sends every tide back to a pixel above where it started.
#include "Switch_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_floodblock_reset, Alarm_2) { L(1); self[v::ready] = 0; }

TXL_EVENT(obj_floodblock_reset, Other_11) {
    L(1); Play(kSwitchSound);
    L(2); self.alarm[2] = kFloodRearm;
    L(3); TXL_WITH(Value(obj::obj_water_tides)) self[v::targety] = self.ystart - 1;
}
