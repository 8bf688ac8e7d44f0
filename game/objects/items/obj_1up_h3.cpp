// A hidden 1-up chain link: it fires on the player's touch once link 2 has fired.
#include "One_Up_Chain.h"
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_1up_h3, Create_0) { L(1); self[v::ready] = 0; }

TXL_COLLISION(obj_1up_h3, obj_playerparent) { L(1); items::FireLink(self, obj::obj_1up_h2); }
