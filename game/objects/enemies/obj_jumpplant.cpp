// The jumping plant: it leaps high out of its pipe while no player stands near it, drifts back
// down and hides; the fire-spitting kind (`type` 1) spits two arcing fireballs near the top.
#include "Plants_Shared.h"

using namespace enemies;

TXL_EVENT(obj_jumpplant, Create_0) { JumpCreate(self); }

TXL_EVENT(obj_jumpplant, Alarm_0) { JumpLaunchCheck(self, false); }

TXL_EVENT(obj_jumpplant, Alarm_1) { JumpSpit(self); }

// Its own step alone: the enemy parent's would walk and land it.
TXL_EVENT(obj_jumpplant, Step_0) { JumpStep(self); }

TXL_EVENT(obj_jumpplant, Other_10) { JumpKilled(self); }

TXL_EVENT(obj_jumpplant, Other_25) { PlantPuff(self, true); }

TXL_EVENT(obj_jumpplant, Draw_0) { JumpDraw(self); }
