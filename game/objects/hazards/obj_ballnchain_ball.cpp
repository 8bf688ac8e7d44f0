// The spiked ball at the end of a ball 'n' chain: bounced off from above on a spin jump or the
// mount, it hurts at any other touch.
#include "Pivots_Shared.h"

using namespace hazards;

TXL_EVENT(obj_ballnchain_ball, Create_0) { PieceCreate(self, 0); }

TXL_EVENT(obj_ballnchain_ball, Step_0) { PlaceOnPivot(self, 16); }

TXL_COLLISION(obj_ballnchain_ball, obj_playerparent) { L(1); SpinBounceContact(self, other); }
