// The spike-ball thrower: walks slowly, and now and then stops, makes a spiked ball over its head,
// holds it 30 steps and throws it forward; one ball of its own at a time, none started with the
// player close by or in the air. Static, it never walks and always faces the player.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr int kDefeatedSprite = 1337, kMakingSprite = 1338, kHoldingSprite = 1339, kThrownSprite = 1340;
constexpr int kHold = 30, kRecover = 15, kFirstTurn = 60;
constexpr double kPace = 0.5, kNear = 32, kBallRise = 16;
constexpr double kThrowUp = -2.5, kThrowForward = 1.75;

// Right when the first player is level with it or beyond, left with none.
double Facing(txl::Instance self) { return walkers::PlayerRightOf(self) ? 1 : -1; }
}  // namespace

// _static is 0 unless the placed instance's creation code sets it after this.
TXL_EVENT(obj_spike, Create_0) {
    L(1); self[v::_static] = 0;
    L(2); bi::event_inherited();
    L(3); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 0;
          self[v::deathsprite] = kDefeatedSprite;
          self[v::stompsprite] = kDefeatedSprite;
          self[v::myball] = kNoone;
    L(4); self.image_speed = 0.15;
          self.alarm[10] = 2;
}

// Not while airborne, while its last ball lives, or with the first player strictly within 32
// pixels either way (32 itself is far enough): look again next step. Else it stops to make one.
TXL_EVENT(obj_spike, Alarm_0) {
    L(1); bool starts = bi::instance_exists(obj::obj_playerparent).Truthy();
    L(2); starts = starts && !(self.gravity > 0);
    L(3); starts = starts && self[v::myball] == kNoone;
    L(4); if (starts) {
              const Value px = txl::Of(obj::obj_playerparent).x;
              starts = !(px > self.x - kNear && px < self.x + kNear);
          }
    L(5); if (starts) {
              self.sprite_index = kMakingSprite;
              self.image_speed = 0.1;
              self.image_index = 0;
              self.hspeed = 0;
          } else {
              self.alarm[0] = 1;
          }
}

// The way it faces: walking, its last direction; static, the player's. A ball lost while held
// leaves nothing to throw.
TXL_EVENT(obj_spike, Alarm_1) {
    L(1); self.sprite_index = kThrownSprite;
    L(2); if (bi::instance_exists(self[v::myball]).Truthy()) {
              TXL_WITH(self[v::myball]) {
                  self.vspeed = kThrowUp;
                  self.hspeed = bi::sign(other[v::xscale]) * kThrowForward;
                  self.y -= 1;
                  self[v::ready] = 1;
              }
          }
    L(3); self.alarm[10] = kRecover;
}

// Walking on (the enemy parent's start towards the player) unless static; the next ball in 60 to
// 180 steps either way.
TXL_EVENT(obj_spike, Alarm_10) {
    L(1); if (self[v::_static] == 0) {
              bi::event_inherited();
              self.alarm[11] = kFirstTurn;
          }
    L(2); self.alarm[0] = 60 + bi::round(bi::random(120));
}

// Only a thrower walking on the ground turns; one standing with its ball is left standing.
TXL_EVENT(obj_spike, Alarm_11) {
    L(1); if (self.gravity == 0 && self.hspeed != 0) self.hspeed = kPace * Facing(self);
    L(2); self.alarm[11] = 60 + bi::round(bi::random_range({60, 120}));
}

TXL_EVENT(obj_spike, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self[v::_static] == 1) self[v::xscale] = Facing(self);
}

// The ball is made: it is held 16 over the thrower's origin for 30 steps.
TXL_EVENT(obj_spike, Other_7) {
    L(1); if (self.sprite_index != kMakingSprite) return;
    L(2); self.sprite_index = kHoldingSprite;
    L(3); self[v::myball] = scr::instance_create({self.x, self.y - kBallRise, obj::obj_spike_ball});
          txl::Of(self[v::myball])[v::parent] = self.id;
    L(4); self.alarm[1] = kHold;
}

TXL_EVENT(obj_spike, Other_11) { walkers::StompRemoval(self); }

TXL_EVENT(obj_spike, Draw_0) { walkers::CommonDraw(self); }
