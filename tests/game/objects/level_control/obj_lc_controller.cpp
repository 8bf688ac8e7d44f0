// A game controller for the level controller's tests: its layout, and the music and ambience
// fade-ins counted.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_lc_controller, Create_0) {
    L(1); self[v::hud_type] = 0;
          self[v::lc_fades] = 0;
          self[v::adapt] = 1;
}

TXL_EVENT(obj_lc_controller, Step_0) { L(1); }

TXL_EVENT(obj_lc_controller, Other_13) { L(1); self[v::lc_fades] += 1; }

TXL_EVENT(obj_lc_controller, Other_17) { L(1); self[v::lc_fades] += 10; }

TXL_EVENT(obj_lc_controller, Draw_0) { L(1); }

TXL_EVENT(obj_lc_controller, Draw_64) { L(1); }
