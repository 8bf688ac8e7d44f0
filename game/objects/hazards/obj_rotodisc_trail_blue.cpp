// The moving rotodisc's after-image: the plain trail in the blue palettes.
#include "Pivots_Shared.h"

using namespace hazards;

TXL_EVENT(obj_rotodisc_trail_blue, Create_0) { TrailCreate(self); }

TXL_EVENT(obj_rotodisc_trail_blue, Alarm_0) { TrailFade(self); }

TXL_EVENT(obj_rotodisc_trail_blue, Draw_0) { PaletteDraw(self, kBlueDiscPalette); }
