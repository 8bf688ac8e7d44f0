// The winged mushroom walker: it walks toward the player's side and hops as it goes, three small
// hops and a big one with fast wings, then a rest. A stomp tears its wings off and it walks on as
// the plain mushroom walker.
#include "Winged_Walkers_Shared.h"

using namespace enemies;

namespace {
constexpr int kCorpseSprite = 526, kFlatSprite = 532;
constexpr int kWingsSprite = 535, kBodySprite = 536;
}  // namespace

TXL_EVENT(obj_paramushlet, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 0;
          self[v::deathsprite] = kCorpseSprite;
          self[v::stompsprite] = kFlatSprite;
          self.image_speed = 0.15;
          self[v::wing_anim] = 0;
          self[v::jumping] = 0;
          self.alarm[10] = 2;
}

TXL_EVENT(obj_paramushlet, Alarm_1) { WingedWalkerFirstHop(self); }

TXL_EVENT(obj_paramushlet, Alarm_10) { WingedWalkerAim(self); }

TXL_EVENT(obj_paramushlet, Step_0) { WingedWalkerStep(self); }

// User event 1: stomped, the wings puff away and the plain walker goes on at its speed.
TXL_EVENT(obj_paramushlet, Other_11) { WingedShellStompedAtItsSpeed(self, obj::obj_mushlet); }

// User event 7: knocked, it dies as any enemy does.
TXL_EVENT(obj_paramushlet, Other_17) { L(1); bi::event_inherited(); }

// The wings a pixel low, then the body over them.
TXL_EVENT(obj_paramushlet, Draw_0) {
    L(1); bi::draw_sprite_ext({kWingsSprite, self[v::wing_anim], bi::round(self.x), bi::round(self.y) + 1,
                               self[v::xscale], 1, 0, kWhite, 1});
    L(2); bi::draw_sprite_ext({kBodySprite, -1, bi::round(self.x), bi::round(self.y), self[v::xscale], 1, 0, kWhite,
                               1});
}
