// The round walker: heads for the player at 0.5, turning at walls and enemies. A stomp flips it
// into the stunned walker in place; a knock flips it up and away from the hitter.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kTurnAtEnemies = 2, kWalls = 3, kVertical = 4;
}  // namespace

TXL_EVENT(obj_roundlet, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 1;
          self[v::deathsprite] = kRoundletFlipped;
          self.image_speed = 0.15;
          self.alarm[10] = 2;
}

// Its own step in place of the parents': turn, walls, fall; standing still on the ground it sets off
// toward the player again.
TXL_EVENT(obj_roundlet, Step_0) {
    L(1); bi::event_user(kTurnAtEnemies);
    L(2); bi::event_user(kWalls);
    L(3); bi::event_user(kVertical);
    L(4); if (self.hspeed == 0 && self.gravity == 0) self.hspeed = PlayerRightOf(self) ? 0.5 : -0.5;
    L(5); if (self.hspeed > 0) self[v::xscale] = 1;
          else if (self.hspeed < 0) self[v::xscale] = -1;
}

// User event 1: stomped, it lies stunned where it stood, facing as it walked.
TXL_EVENT(obj_roundlet, Other_11) {
    L(1); Value stunned = scr::instance_create({self.x, self.y, obj::obj_roundlet_held});
    L(2); TXL_WITH(stunned) self[v::dir] = other[v::xscale];
    L(3); bi::instance_destroy();
}

// User event 7: knocked, it flips at its box's centre two pixels up, thrown unless the tongue has it.
TXL_EVENT(obj_roundlet, Other_17) {
    L(1); self[v::imdead] = scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2, self.y - 2,
                                                  obj::obj_roundlet_held});
    txl::Instance stunned = txl::Of(self[v::imdead]);
    L(2); stunned[v::dir] = self[v::xscale];
    L(3); if (!bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, obj::obj_tongue,
                                        false, false}).Truthy())
              KnockAway(self, other, stunned);
    L(4); bi::instance_destroy();
}

TXL_EVENT(obj_roundlet, Draw_0) { CommonDraw(self); }
