// The base of a skewer that rams right: it never moves, and makes its trunk 48 pixels right of itself.
#include "Hazards_Shared.h"

using namespace hazards;

// Spawn the trunk and tell it its base; then the base's terrain drawing flags.
TXL_EVENT(obj_skewer_right, Create_0) { SpawnTrunk(self, obj::obj_skewertrunk_right, 48, 0); }
