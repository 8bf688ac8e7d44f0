// The rotodisc's pivot, 8 right of and below where it is placed: its discs are made at 2 steps,
// circle it from 3 and stand at even angles; it draws in front of them.
#include "Pivots_Shared.h"

using namespace hazards;

TXL_EVENT(obj_rotodisc, Create_0) {
    RotodiscCreate(self);
    L(3); self.depth = -7;
}

TXL_EVENT(obj_rotodisc, Alarm_0) { RotodiscMakeDiscs(self, obj::obj_rotodisc_disc); }

TXL_EVENT(obj_rotodisc, Alarm_1) { L(1); self[v::active] = true; }

TXL_EVENT(obj_rotodisc, Step_0) { RotodiscStep(self); }

// The block at the point it was placed.
TXL_EVENT(obj_rotodisc, Draw_0) {
    L(1); bi::draw_sprite({kRotodiscPivotSprite, 0, bi::round(self.x) - 8, bi::round(self.y) - 8});
}
