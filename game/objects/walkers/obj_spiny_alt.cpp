// The spiny a thrown egg hatches into: the spiny, gone once it is more than 16 pixels out of view.
#include "Spinies_Shared.h"

using namespace walkers;

TXL_EVENT(obj_spiny_alt, Create_0) { SpinyCreate(self, kSpinyCorpse); }

TXL_EVENT(obj_spiny_alt, Step_0) {
    L(1); bi::event_inherited();
    L(2); RemoveOutsideView(self);
}

TXL_EVENT(obj_spiny_alt, Other_11) { SpinyStomped(self); }

TXL_EVENT(obj_spiny_alt, Other_17) { SpinyKnocked(self, other); }

TXL_EVENT(obj_spiny_alt, Draw_0) { CommonDraw(self); }
