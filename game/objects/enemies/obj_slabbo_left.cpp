// The side crusher that slams to the left: at a player level with it it slams into the wall on its
// left, stops there (quietly at an end marker), waits 60 steps and creeps back home.
#include "Side_Crushers_Shared.h"

using namespace enemies;

TXL_EVENT(obj_slabbo_left, Create_0) { SideCrusherCreate(self, kSlamLeft); }

TXL_EVENT(obj_slabbo_left, Step_0) { SideCrusherStep(self, kSlamLeft); }

TXL_EVENT(obj_slabbo_left, Alarm_0) { SideCrusherReturn(self, kSlamLeft); }

TXL_EVENT(obj_slabbo_left, Step_2) { SideCrusherLook(self, kSlamLeft); }

TXL_EVENT(obj_slabbo_left, Draw_0) { CrusherDraw(self); }
