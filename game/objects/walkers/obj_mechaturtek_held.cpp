// The wound-down wind-up walker. It lies where it fell; the player slides through it, spins it
// away, picks it up or kicks it, and let go it is crushed in a wall, thrown up, set down or kicked.
// 312 steps after it was made, kicked or let go it is about to wake, and at 432 it walks again,
// in the player's hands too. Its pictures and what it wakes into may be its creator's.
#include "Walkers_Shared.h"
#include "Windup_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace walkers;

namespace {
constexpr int kPieceSprite = 901, kWoundDown = 902, kAboutToWake = 903;
constexpr int kStirAt = 312, kWakeAt = 432;
constexpr double kLying = 0.15, kStirring = 0.3, kHop = -3;
constexpr int kRestFrame = 2, kKickedFrame = 1;

void Rewind(txl::Instance self) {
    self.alarm[0] = kStirAt;
    self.alarm[1] = kWakeAt;
}

// Let go level with the player: a turning player kicks it the new way it faces, at the speed of
// any kick; one not turning leaves its speed and mask as they were.
void KickLevel(txl::Instance self, txl::Instance player) {
    if (!(player[v::turnnow] == 1)) return;
    self.image_xscale = player[v::xscale];
    self.hspeed = bi::sign(player[v::xscale]) * (bi::abs(player.hspeed) * 0.25 + 2.4);
}
}  // namespace

TXL_EVENT(obj_mechaturtek_held, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = kLying;
          self[v::hitcombo] = 0;
          self[v::vulnerable] = 0;
          self[v::edible] = 1;
    L(3); self[v::deathsprite] = kPieceSprite;
          self[v::stun1] = kWoundDown;
          self[v::stun2] = kAboutToWake;
          self[v::returnobj] = obj::obj_mechaturtek;
          self[v::offset] = 0;
    L(4); Rewind(self);
}

TXL_EVENT(obj_mechaturtek_held, Alarm_0) {
    L(1); self.sprite_index = self[v::stun2];
    L(2); self.image_speed = kStirring;
}

// Waking waits for the ground; carried it has no gravity, so it wakes in the hands.
TXL_EVENT(obj_mechaturtek_held, Alarm_1) {
    L(1); if (self.gravity > 0) {
              self.alarm[1] = 1;
              return;
          }
    L(2); Value walker = scr::instance_create({self.x, self.y, self[v::returnobj]});
          TXL_WITH(walker) self.vspeed = kHop;
    L(3); bi::instance_destroy();
}

// The player's touch; kicked, it is wound down afresh on its frame 1.
TXL_COLLISION(obj_mechaturtek_held, obj_playerparent) {
    StunnedTouch(self, other, [&] {
        self.sprite_index = self[v::stun1];
        self.image_speed = kLying;
        self.image_index = kKickedFrame;
        Rewind(self);
    });
}

// User event 0: killed, five pieces of its corpse picture.
TXL_EVENT(obj_mechaturtek_held, Other_10) {
    const Value pieces = self[v::deathsprite];
    windup::BurstIntoPieces(self, &pieces);
}

// User event 2: let go. Crushed where it overlaps a wall; else thrown up, set down or kicked by
// the keys held, wound down afresh and its water state taken anew.
TXL_EVENT(obj_mechaturtek_held, Other_12) {
    L(1); if (bi::place_meeting({self.x, self.y, obj::obj_solid}).Truthy()) {
              Thump(self);
              Popup(self, CentreX(self) - 8, self.y, kHundred);
              bi::event_user(kKilledEvent);
              return;
          }
    // Let go with no player left (its hands gone with it): it only winds down where it is.
    const bool player = bi::instance_exists(obj::obj_playerparent).Truthy();
    L(2); if (player && scr::input_check(kUpAction).Truthy()) {
              Thump(self);
              self.hspeed = txl::Of(obj::obj_playerparent).hspeed / 1.5;
              self.y -= 1;
              self.vspeed = TopInWater(self) ? -3.5 : -7;
    L(3); } else if (player && scr::input_check(kDownAction).Truthy()) {
              self.hspeed = bi::sign(txl::Of(obj::obj_playerparent)[v::xscale]) * 0.5;
    L(4); } else if (player) {
              txl::Instance p = txl::Of(obj::obj_playerparent);
              Thump(self);
              self.vspeed = -2;
              if (p.x == self.x) KickLevel(self, p);
              else KickFrom(self, p.x);
          }
    L(5); self.sprite_index = self[v::stun1];
          self.image_index = kRestFrame;
          self.image_speed = kLying;
          Rewind(self);
          self[v::swimming] = TopInWater(self);
}

// User event 7: knocked out, it bursts.
TXL_EVENT(obj_mechaturtek_held, Other_17) { L(1); bi::event_user(kKilledEvent); }

// The wound-down picture rests on its frame 2; the others loop.
TXL_EVENT(obj_mechaturtek_held, Other_7) {
    L(1); if (self.sprite_index == self[v::stun1]) {
              self.image_speed = 0;
              self.image_index = kRestFrame;
          }
}

TXL_EVENT(obj_mechaturtek_held, Draw_0) { DrawFacingDir(self); }
