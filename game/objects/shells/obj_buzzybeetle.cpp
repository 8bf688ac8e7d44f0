// The beetle: walks like a shell walker under the enemy parent, shrugs off projectiles that are
// not of strength 1, and pulls into its shell when stomped or knocked over, to wake up later.
#include "Shells_Late_Shared.h"

using namespace shells;

TXL_EVENT(obj_buzzybeetle, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 1;
          self[v::stomp] = 0;
          self[v::edible] = 0;
    L(3); self[v::deathsprite] = 304;
    L(4); self.image_speed = 0.15;
    L(5); self.alarm[10] = 2;
}

TXL_EVENT(obj_buzzybeetle, Other_11) { WithdrawStomp(self, kBeetleShellSprite); }

// The shell always hops off, the tongue or not.
TXL_EVENT(obj_buzzybeetle, Other_17) { WithdrawKnock(self, other, kBeetleShellSprite, false); }

TXL_EVENT(obj_buzzybeetle, Draw_0) { CommonDraw(self); }
