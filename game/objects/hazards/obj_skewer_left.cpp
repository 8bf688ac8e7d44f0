// The base of a skewer that rams left: it never moves, and makes its trunk 48 pixels left of itself.
#include "Hazards_Shared.h"

using namespace hazards;

// Spawn the trunk and tell it its base; then the base's terrain drawing flags.
TXL_EVENT(obj_skewer_left, Create_0) { SpawnTrunk(self, obj::obj_skewertrunk_left, -48, 0); }
