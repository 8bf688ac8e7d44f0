// A muncher for the grey-switch tests: it only shows which form the switch gave it.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_lc_muncher, Create_0) { L(1); self[v::lc_grey] = 0; }

TXL_COLLISION(obj_lc_muncher, obj_playerparent) { L(1); }

TXL_EVENT(obj_lc_muncher, Other_10) { L(1); self[v::lc_grey] = 1; }

TXL_EVENT(obj_lc_muncher, Other_11) { L(1); self[v::lc_grey] = 0; }

TXL_EVENT(obj_lc_muncher, Draw_0) { L(1); }
