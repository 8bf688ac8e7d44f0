// An after-image of a disc in the palette it was left with, fading over 8 steps.
#include "Pivots_Shared.h"

using namespace hazards;

TXL_EVENT(obj_rotodisc_trail, Create_0) { TrailCreate(self); }

TXL_EVENT(obj_rotodisc_trail, Alarm_0) { TrailFade(self); }

TXL_EVENT(obj_rotodisc_trail, Draw_0) { PaletteDraw(self, kDiscPalette); }
