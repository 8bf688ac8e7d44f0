// A walker of the tests carrying the walkers' shared face-the-motion Step and, in place of the
// enemy parent's start-off toward the player, the charge flag.
#include "objects/walkers/Walkers_Shared.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_walker_facing, Alarm_10) { walkers::ChargeFlag(self); }
TXL_EVENT(obj_walker_facing, Step_0) { walkers::FaceTheMotion(self); }
