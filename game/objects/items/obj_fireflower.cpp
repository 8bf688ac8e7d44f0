// The fire flower: it rests where it lands, hops when spun or bumped, and gives the fire form,
// storing a fire or cape form the player had. Character 3 cannot take it: the flower kills.
#include "Form_Change.h"
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr double kFlowerHop = -5;
constexpr int kFlowerlessCharacter = 3;
}  // namespace

TXL_EVENT(obj_fireflower, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::powerup] = kFireForm;
}

TXL_COLLISION(obj_fireflower, obj_spinner) {
    L(1); if (self.vspeed >= 0) self.vspeed = kFlowerHop;
}

TXL_COLLISION(obj_fireflower, obj_blockparent) {
    L(1); if (Knocked(self, other)) self.vspeed = kFlowerHop;
}

TXL_COLLISION(obj_fireflower, obj_playerparent) {
    L(1); if (G[v::player] != kFlowerlessCharacter) {
    L(2);     ThousandPoints(self);
    L(3);     if (G[v::powerup] > 1) G[v::reserveitem] = G[v::powerup];
    L(4);     if (G[v::powerup] != kFireForm) ChangeForm(self, kPowerupSound);
              else SameForm();
    L(5);     bi::instance_destroy();
          } else {
    L(6);     TXL_WITH(other) bi::instance_destroy();
    L(7);     scr::instance_create({self.x, self.y, obj::obj_player_dead});
    L(8);     bi::instance_destroy();
          }
}

TXL_EVENT(obj_fireflower, Draw_0) { L(1); DrawItem(self); }
