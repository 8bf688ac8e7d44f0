// The blue jumping plant: the jumping plant, leaping only while the first player stands near
// its pipe.
#include "Plants_Shared.h"

using namespace enemies;

TXL_EVENT(obj_jumpplant_blue, Create_0) { JumpCreate(self); }

TXL_EVENT(obj_jumpplant_blue, Alarm_0) { JumpLaunchCheck(self, true); }

TXL_EVENT(obj_jumpplant_blue, Alarm_1) { JumpSpit(self); }

// Its own step alone: the enemy parent's would walk and land it.
TXL_EVENT(obj_jumpplant_blue, Step_0) { JumpStep(self); }

TXL_EVENT(obj_jumpplant_blue, Other_10) { JumpKilled(self); }

TXL_EVENT(obj_jumpplant_blue, Other_25) { PlantPuff(self, true); }

TXL_EVENT(obj_jumpplant_blue, Draw_0) { JumpDraw(self); }
