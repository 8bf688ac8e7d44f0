// The winged round walker: it hops as the winged mushroom walker does, its wings drawn in front of
// and behind it. A stomp leaves the plain round walker at its speed; a knock throws it, stunned, up
// and away from the hitter.
#include "Winged_Walkers_Shared.h"

using namespace enemies;

namespace {
constexpr int kCorpseSprite = 500;
constexpr int kRearWing = 508, kFrontWing = 509;

// A wing bobbing with the walk: as many pixels lower as the body's rounded frame.
void Wing(txl::Instance self, int sprite) {
    bi::draw_sprite_ext({sprite, self[v::wing_anim], bi::round(self.x),
                         bi::round(self.y) + 1 + bi::round(self.image_index), self[v::xscale], 1, 0, kWhite, 1});
}
}  // namespace

TXL_EVENT(obj_pararoundlet, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 1;
          self[v::deathsprite] = kCorpseSprite;
          self.image_speed = 0.15;
          self.alarm[10] = 2;
}

TXL_EVENT(obj_pararoundlet, Step_0) {
    L(1); bi::event_inherited();
    L(2); walkers::FaceBySpeed(self);
}

// User event 1: stomped, the wings puff away and the plain round walker goes on at its speed.
TXL_EVENT(obj_pararoundlet, Other_11) { WingedShellStompedAtItsSpeed(self, obj::obj_roundlet); }

// User event 7: knocked, the stunned walker at the box's centre two pixels up, facing its way, thrown
// up (less in water) and away from the hitter unless the mount's tongue has it.
TXL_EVENT(obj_pararoundlet, Other_17) {
    L(1); self[v::imdead] = scr::instance_create({walkers::BoxCentreX(self), self.y - 2, obj::obj_roundlet_held});
    txl::Instance stunned = txl::Of(self[v::imdead]);
    L(2); stunned.image_xscale = self[v::xscale];
    L(3); if (!walkers::OnTongue(self)) walkers::KnockAway(self, other, stunned);
    L(4); bi::instance_destroy();
}

TXL_EVENT(obj_pararoundlet, Draw_0) {
    L(1); Wing(self, kRearWing);
    L(2); walkers::CommonDraw(self);
    L(3); Wing(self, kFrontWing);
}
