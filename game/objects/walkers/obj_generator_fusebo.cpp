// The parachuting walking bombs' spawner: while the player's origin lies in its box, one every 180
// steps from 32 pixels above the view.
#include "Walkers_Shared.h"

using namespace walkers;

TXL_EVENT(obj_generator_fusebo, Create_0) { SpawnerCreate(self); }

TXL_EVENT(obj_generator_fusebo, Alarm_0) { SpawnerCheck(self, obj::obj_fusebo_parachute); }
