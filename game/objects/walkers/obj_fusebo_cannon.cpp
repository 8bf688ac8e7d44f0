// The cannon-fired bomb: flies on its launch speed, then walks at the player at 1 a step, aiming
// again every 60 steps on the ground and whenever it stands still; 312 steps after its start it
// becomes a short-fused stunned bomb. It walks off ledges.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kTurnAtEnemies = 2, kWalls = 3, kVertical = 4;
constexpr int kAimEvery = 60, kFuse = 312, kShortFlash = 30, kShortBlast = 150;

void Aim(txl::Instance self) { self.hspeed = PlayerRightOf(self) ? 1 : -1; }
}  // namespace

TXL_EVENT(obj_fusebo_cannon, Create_0) { BombCreate(self, kCannonCorpse); }

// Two steps in: a launched bomb keeps its speed; the aim and the fuse start.
TXL_EVENT(obj_fusebo_cannon, Alarm_10) {
    L(1); if (self.hspeed == 0) Aim(self);
    L(2); self.alarm[11] = kAimEvery;
    L(3); self.alarm[0] = kFuse;
}

// Walking on the ground it aims again; in the air it keeps its course.
TXL_EVENT(obj_fusebo_cannon, Alarm_11) {
    L(1); if (self.hspeed != 0 && self.gravity == 0) Aim(self);
    L(2); self.alarm[11] = kAimEvery;
}

// The fuse's end: a stunned bomb of the cannon's look that flashes in 30 steps and blows in 150.
TXL_EVENT(obj_fusebo_cannon, Alarm_0) {
    L(1); Value stunned = scr::instance_create({self.x, self.y, obj::obj_fusebo_held});
          TXL_WITH(stunned) {
              self.sprite_index = kCannonStunned;
              self[v::deathsprite] = other[v::deathsprite];
              self.image_speed = 0;
              self.image_index = 0;
              self.alarm[0] = kShortFlash;
              self.alarm[1] = kShortBlast;
              self[v::dir] = other[v::xscale];
          }
    L(2); bi::instance_destroy();
}

// Its own step in place of the parents': turn, walls, fall (no slope following, no ledge test);
// standing still on the ground it aims.
TXL_EVENT(obj_fusebo_cannon, Step_0) {
    L(1); bi::event_user(kTurnAtEnemies);
    L(2); bi::event_user(kWalls);
    L(3); bi::event_user(kVertical);
    L(4); if (self.hspeed == 0 && self.gravity == 0) Aim(self);
    L(5); FaceBySpeed(self);
}

TXL_COLLISION(obj_fusebo_cannon, obj_lava) { Blast(self); }

// User event 0: the enemy's corpse, in the cannon bomb's sprite.
TXL_EVENT(obj_fusebo_cannon, Other_10) {
    L(1); bi::event_inherited();
    L(2); txl::Of(self[v::imdead]).sprite_index = kCannonCorpse;
}

// User event 1: stomped, a stunned bomb of its look with the whole fuse.
TXL_EVENT(obj_fusebo_cannon, Other_11) { BombStomped(self, CannonLook); }

// User event 7: knocked, it flips up and away from the hitter, unless the tongue has it.
TXL_EVENT(obj_fusebo_cannon, Other_17) { BombKnocked(self, other, CannonLook); }
