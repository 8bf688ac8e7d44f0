// One harmless link of a ball 'n' chain, on frame 1 of its sprite.
#include "Pivots_Shared.h"

using namespace hazards;

TXL_EVENT(obj_ballnchain_chain, Create_0) { PieceCreate(self, 1); }

TXL_EVENT(obj_ballnchain_chain, Step_0) { PlaceOnPivot(self, 16); }
