// The stunned bomb: its fuse flashes at 312 steps and at 432 it blows up, in the player's hands too.
// The player slides through it, spins it away, picks it up or kicks it; let go, it is crushed in a
// wall, thrown up, set down or kicked. Its look (plain, dark or cannon-fired) is its creator's.
#include "Walkers_Shared.h"

using namespace walkers;

TXL_EVENT(obj_fusebo_held, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 0.15;
          self[v::hitcombo] = 0;
          self[v::vulnerable] = 1;
          self[v::edible] = 1;
          self[v::deathsprite] = kBombCorpse;
    L(3); self.alarm[0] = kBombFlashAt;
          self.alarm[1] = kBombBlastAt;
}

// The fuse flashes in the flashing sprite of its look; any other look flashes as the cannon's.
TXL_EVENT(obj_fusebo_held, Alarm_0) {
    L(1); self.image_speed = 0.5;
    L(2); if (self.sprite_index == kStunnedBomb) self.sprite_index = kStunnedBombFlash;
          else if (self.sprite_index == kDarkBomb) self.sprite_index = kDarkBombFlash;
          else self.sprite_index = kCannonStunnedFlash;
}

TXL_EVENT(obj_fusebo_held, Alarm_1) { Blast(self); }

// The player's touch; kicked, its fuse burns on.
TXL_COLLISION(obj_fusebo_held, obj_playerparent) { StunnedTouch(self, other, [] {}); }

TXL_COLLISION(obj_fusebo_held, obj_lava) { Blast(self); }

// User event 0: killed, a corpse thrown up and away from the killer.
TXL_EVENT(obj_fusebo_held, Other_10) {
    L(1); ThrowCorpse(self, other, true);
    L(5); bi::instance_destroy();
}

// User event 2: let go.
TXL_EVENT(obj_fusebo_held, Other_12) { LetGo(self); }

// User event 7: knocked again, a fresh stunned bomb with a whole fuse, thrown up at -5 and away from
// the hitter (right on a tie); a cannon-look bomb comes back frozen. No tongue test here.
TXL_EVENT(obj_fusebo_held, Other_17) {
    L(1); self[v::imdead] = scr::instance_create({BoxCentreX(self), self.y - 2, obj::obj_fusebo_held});
    txl::Instance fresh = txl::Of(self[v::imdead]);
    L(2); if (self.sprite_index == kCannonStunned || self.sprite_index == kCannonStunnedFlash) {
              fresh.sprite_index = kCannonStunned;
              fresh.image_speed = 0;
              fresh.image_index = 0;
          } else {
              fresh.sprite_index = self.sprite_index;
          }
    L(3); fresh[v::deathsprite] = self[v::deathsprite];
          fresh[v::dir] = self[v::xscale];
          fresh.vspeed = -5;
    L(4); fresh.hspeed = CentreX(other) <= CentreX(self) ? 0.5 : -0.5;
    L(5); bi::instance_destroy();
}

TXL_EVENT(obj_fusebo_held, Draw_0) { DrawFacingDir(self); }
