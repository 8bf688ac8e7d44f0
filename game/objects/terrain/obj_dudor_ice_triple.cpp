// The three-block ice lift.
#include "Carriers_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace carriers;

// Respawn.
TXL_EVENT(obj_dudor_ice_triple, Other_10) { L(1); DudorRespawn(self, 5, 24); }
