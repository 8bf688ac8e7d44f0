// One disc of a rotodisc: moved by its pivot, it leaves a trail and changes palette every 2 steps,
// keeps its light's colour with the palette and hurts at every touch.
#include "Pivots_Shared.h"

using namespace hazards;

TXL_EVENT(obj_rotodisc_disc, Create_0) { DiscCreate(self); }

TXL_EVENT(obj_rotodisc_disc, Alarm_0) { DiscTrail(self, obj::obj_rotodisc_trail); }

TXL_EVENT(obj_rotodisc_disc, Alarm_1) { DiscPaletteStep(self, kDiscLights, 2); }

TXL_COLLISION(obj_rotodisc_disc, obj_playerparent) { L(1); TXL_WITH(other) bi::event_user(kHurt); }

TXL_EVENT(obj_rotodisc_disc, Draw_0) { PaletteDraw(self, kDiscPalette); }
