// The red lift: the first touch starts a shorter countdown that nothing stops.
#include "Carriers_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace carriers;

TXL_EVENT(obj_dudor_red, Create_0) {
    L(1); self[v::shake] = 0;
    L(2); self[v::offset] = 0;
    L(3); self.alarm[1] = 1;
}

TXL_EVENT(obj_dudor_red, Step_2) { L(1); DudorEndStep(self, true); }

// Respawn.
TXL_EVENT(obj_dudor_red, Other_10) { L(1); DudorRespawn(self, 2, 8); }
