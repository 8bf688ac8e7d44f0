// The fire thrower: the hammer thrower's walk, turns and hops, throwing bouncing fireballs at the
// player in pairs (the second 30 steps after the first, 4 pixels lower), then resting 180 steps.
// It stands still for the pair, its turning timer kept for when it walks on.
#include "Throwers_Shared.h"

using namespace enemies;

namespace {
constexpr int kWalkSprite = 473, kThrowSprite = 472;
constexpr int kPairGap = 30, kRest = 180, kHopEvery = 150;
constexpr double kHopSpeed = -2.5, kFireballSpeed = 3;
constexpr double kFirstDrop = -4, kSecondDrop = 0;
constexpr int kWalking = 0, kThrowing = 1;

// One fireball from (x, y + drop) towards the first player; none at a player level with it; left
// with no player.
void ThrowFireball(txl::Instance self, double drop) {
    double dir = -1;
    if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
        const Value px = txl::Of(obj::obj_playerparent).x;
        if (px == self.x) return;
        dir = px > self.x ? 1 : -1;
    }
    const Value fireball = scr::instance_create({self.x, self.y + drop, obj::obj_firebro_fireball});
    TXL_WITH(fireball) {
        self.hspeed = kFireballSpeed * dir;
        self.image_xscale = dir;
    }
}
}  // namespace

TXL_EVENT(obj_firebro, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::_throw] = kWalking;
          self[v::prevhsp] = 0;
          self[v::prevalm] = 0;
    L(3); self[v::deathsprite] = self.sprite_index;
          self[v::stompsprite] = self.sprite_index;
    L(4); self.image_speed = 0.15;
    L(5); self.alarm[1] = 32;
          self.alarm[2] = 152;
          self.alarm[3] = 17;
}

// A hop waits step by step while the throwing pose shows.
TXL_EVENT(obj_firebro, Alarm_2) {
    L(1); if (self.sprite_index != kThrowSprite) {
              self.vspeed = kHopSpeed;
              self.alarm[2] = kHopEvery;
    L(2); } else {
              self.alarm[2] = 1;
          }
}

// In the air the throw is tried again next step; on the floor the first fireball flies and the
// thrower stands, its turning timer stopped with the steps it had left.
TXL_EVENT(obj_firebro, Alarm_3) {
    L(1); if (self.gravity != 0) {
              self.alarm[3] = 1;
              return;
          }
    L(2); ThrowFireball(self, kFirstDrop);
    L(3); self.alarm[4] = kPairGap;
          self[v::_throw] = kThrowing;
    L(4); self[v::prevhsp] = self.hspeed;
          self.hspeed = 0;
    L(5); self[v::prevalm] = self.alarm[1];
          self.alarm[1] = -1;
}

// The second fireball waits for the floor like the first: a thrower lifted off it in between would
// otherwise stand in its pose for ever.
TXL_EVENT(obj_firebro, Alarm_4) {
    L(1); if (self.gravity != 0) {
              self.alarm[4] = 1;
              return;
          }
    L(2); ThrowFireball(self, kSecondDrop);
    L(3); self.alarm[5] = kPairGap;
          self[v::_throw] = kThrowing;
}

// Walking on as before, the turning timer with the count it had; the next pair after the rest.
TXL_EVENT(obj_firebro, Alarm_5) {
    L(1); self.alarm[3] = kRest;
          self.hspeed = self[v::prevhsp];
          self.alarm[1] = self[v::prevalm];
          self[v::_throw] = kWalking;
}

TXL_EVENT(obj_firebro, Step_2) { ThrowPose(self, kWalkSprite, kThrowSprite); }
