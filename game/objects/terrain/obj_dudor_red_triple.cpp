// The three-block red lift.
#include "Carriers_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace carriers;

// Respawn.
TXL_EVENT(obj_dudor_red_triple, Other_10) { L(1); DudorRespawn(self, 3, 24); }
