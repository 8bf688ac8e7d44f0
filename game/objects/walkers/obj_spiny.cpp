// The spiny: walks toward the player and cannot be stomped; a stomp reaction or a knock leaves an
// empty ball shell that later hatches into a spiny again.
#include "Spinies_Shared.h"

using namespace walkers;

TXL_EVENT(obj_spiny, Create_0) { SpinyCreate(self, kSpinyCorpse); }

TXL_EVENT(obj_spiny, Other_11) { SpinyStomped(self); }

TXL_EVENT(obj_spiny, Other_17) { SpinyKnocked(self, other); }

TXL_EVENT(obj_spiny, Draw_0) { CommonDraw(self); }
