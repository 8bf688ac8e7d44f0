// The red fence climber: the fence climber at twice its speed, in red.
#include "Climbers_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace climbers;

TXL_EVENT(obj_netturtek_red, Other_4) { Start(self, kRed.speed); }

TXL_EVENT(obj_netturtek_red, Step_0) { NetStep(self, kRed); }

TXL_EVENT(obj_netturtek_red, Alarm_0) { TurnOver(self, kRed); }
