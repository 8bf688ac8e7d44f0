// The three-block lift: the plain lift's events, with a timer of its own kind.
#include "Carriers_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace carriers;

// Respawn.
TXL_EVENT(obj_dudor_triple, Other_10) { L(1); DudorRespawn(self, 1, 24); }
