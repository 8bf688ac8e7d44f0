// A heads-up display for the reserve-drop tests: shown, and nothing else.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_lc_hud, Create_0) { L(1); self[v::show] = true; }

TXL_EVENT(obj_lc_hud, Step_0) { L(1); }

TXL_EVENT(obj_lc_hud, Draw_0) { L(1); }
