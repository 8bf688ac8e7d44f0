// The base of a skewer that rams down: it never moves, and makes its trunk 48 pixels down of itself.
#include "Hazards_Shared.h"

using namespace hazards;

// Spawn the trunk and tell it its base; then the base's terrain drawing flags.
TXL_EVENT(obj_skewer_down, Create_0) { SpawnTrunk(self, obj::obj_skewertrunk_down, 0, 48); }
