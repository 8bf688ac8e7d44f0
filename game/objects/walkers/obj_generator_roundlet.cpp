// The parachuting round walkers' spawner: while the player's origin lies in its box, one every
// 180 steps from 32 pixels above the view.
#include "Walkers_Shared.h"

using namespace walkers;

TXL_EVENT(obj_generator_roundlet, Create_0) { SpawnerCreate(self); }

TXL_EVENT(obj_generator_roundlet, Alarm_0) { SpawnerCheck(self, obj::obj_roundlet_parachute); }
