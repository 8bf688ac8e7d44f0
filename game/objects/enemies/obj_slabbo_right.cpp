// The side crusher that slams to the right: at a player level with it it slams into the wall on its
// right, stops there (quietly at an end marker), waits 60 steps and creeps back home.
#include "Side_Crushers_Shared.h"

using namespace enemies;

TXL_EVENT(obj_slabbo_right, Create_0) { SideCrusherCreate(self, kSlamRight); }

TXL_EVENT(obj_slabbo_right, Step_0) { SideCrusherStep(self, kSlamRight); }

TXL_EVENT(obj_slabbo_right, Alarm_0) { SideCrusherReturn(self, kSlamRight); }

TXL_EVENT(obj_slabbo_right, Step_2) { SideCrusherLook(self, kSlamRight); }

TXL_EVENT(obj_slabbo_right, Draw_0) { CrusherDraw(self); }
