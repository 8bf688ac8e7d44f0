// A hidden 1-up chain link: it fires on the player's touch, the chain's first.
#include "One_Up_Chain.h"
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_1up_h1, Create_0) { L(1); self[v::ready] = 0; }

TXL_COLLISION(obj_1up_h1, obj_playerparent) { L(1); items::FireLink(self, -1); }
