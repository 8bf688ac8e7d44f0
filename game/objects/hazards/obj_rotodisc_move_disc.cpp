// A moving rotodisc's disc: the plain disc with blue palettes, blue trails and light colours, and a
// palette that changes faster the faster the player runs right.
#include "Pivots_Shared.h"

using namespace hazards;

TXL_EVENT(obj_rotodisc_move_disc, Create_0) { DiscCreate(self); }

TXL_EVENT(obj_rotodisc_move_disc, Alarm_0) { DiscTrail(self, obj::obj_rotodisc_trail_blue); }

// The period is the whole part of the player's top speed + 1 less his speed; at a speed that leaves
// no whole step the alarm would never fire again and the palette would freeze, so it is at least 1.
TXL_EVENT(obj_rotodisc_move_disc, Alarm_1) {
    Value period = 2;
    if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
        const txl::Instance p = txl::Of(obj::obj_playerparent);
        period = bi::max({1, p[v::hspeedmax] + 1 - p.hspeed});
    }
    DiscPaletteStep(self, kBlueDiscLights, period);
}

TXL_COLLISION(obj_rotodisc_move_disc, obj_playerparent) { L(1); TXL_WITH(other) bi::event_user(kHurt); }

TXL_EVENT(obj_rotodisc_move_disc, Draw_0) { PaletteDraw(self, kBlueDiscPalette); }
