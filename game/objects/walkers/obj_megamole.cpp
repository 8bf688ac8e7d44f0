// The big mole: too big to stomp, it carries a one-way top on its back that the player rides, and
// walks at a pixel a step toward the player's side.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr double kPace = 1;
constexpr double kTopWidths = 2;
}  // namespace

TXL_EVENT(obj_megamole, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 1;
          self[v::stomp] = 3;
          self[v::edible] = 2;
          self[v::deathsprite] = self.sprite_index;
          self.image_speed = 0.2;
          self.alarm[10] = 2;
    L(3); self[v::mytop] = scr::instance_create({self.x, self.bbox_top, obj::obj_semisolid_moving});
          txl::Of(self[v::mytop]).image_xscale = kTopWidths;
}

// Right toward a player level with it or to its right; left when there is none.
TXL_EVENT(obj_megamole, Alarm_10) { L(1); self.hspeed = PlayerRightOf(self) ? kPace : -kPace; }

TXL_EVENT(obj_megamole, Step_0) { FaceTheMotion(self); }

TXL_EVENT(obj_megamole, Draw_0) { CommonDraw(self); }
