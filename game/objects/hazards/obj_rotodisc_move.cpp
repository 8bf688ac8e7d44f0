// The moving rotodisc's pivot: the plain pivot whose turn is the player's run, so its blue discs
// roll along with him and stand while he stands; without a player they turn at the speed it was
// made with.
#include "Pivots_Shared.h"

using namespace hazards;

TXL_EVENT(obj_rotodisc_move, Create_0) {
    RotodiscCreate(self);
    L(3); self[v::defspd] = self[v::myspeed];
}

TXL_EVENT(obj_rotodisc_move, Alarm_0) { RotodiscMakeDiscs(self, obj::obj_rotodisc_move_disc); }

TXL_EVENT(obj_rotodisc_move, Alarm_1) { L(1); self[v::active] = true; }

// The first player found sets the speed; then the plain pivot's placing and turn.
TXL_EVENT(obj_rotodisc_move, Step_0) {
    L(1); if (bi::instance_exists(obj::obj_playerparent).Truthy())
              self[v::myspeed] = -txl::Of(obj::obj_playerparent).hspeed;
          else
              self[v::myspeed] = self[v::defspd];
    RotodiscStep(self);
}

TXL_EVENT(obj_rotodisc_move, Draw_0) { L(1); bi::draw_sprite({kRotodiscPivotSprite, 0, self.x, self.y}); }
