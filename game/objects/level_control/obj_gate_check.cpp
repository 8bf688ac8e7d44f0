// A gate that the enemies thrown down in its part of the room open: each hit raises `count` from
// outside; at three it plays its opening once and leaves a puff where it stood. Solid until gone.
#include "Gates.h"

using namespace level_control;

TXL_EVENT(obj_gate_check, Create_0) {
    L(1); ClosedGate(self);
    L(2); self[v::count] = 0;
          self[v::maxcount] = 3;
}

// A count past the mark (several hits in one step) still opens once.
TXL_EVENT(obj_gate_check, Step_0) {
    L(1); if (self[v::count] >= self[v::maxcount] && self[v::ready] == 0) OpenGate(self);
}

TXL_EVENT(obj_gate_check, Other_7) { L(1); GateGone(self); }

TXL_EVENT(obj_gate_check, Draw_0) { L(1); bi::draw_self(); }
