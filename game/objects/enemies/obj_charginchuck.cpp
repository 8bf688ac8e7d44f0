// The charging footballer, the base of the footballers: it looks about, then walks at a player
// above it or charges at one level with it, jumps the walls in its way, smashes the blocks it
// runs into and gives up once the player is well behind. Two stomps stun it and the third squashes
// it; five projectile hits (a stun counts two) defeat it and leave three coins.
#include "Footballers_Shared.h"

using namespace enemies;
using footballers::SwimCheck;
using footballers::SolidAt;
using footballers::WallStop;
using walkers::BoxCentreX;
using walkers::BoxCentreY;
using walkers::Popup;

namespace {
constexpr int kStunnedSprite = 342, kJumpSprite = 343, kRunSprite = 344, kLookSprite = 345;
constexpr int kStepSound = 24, kStompSound = 115, kStunSound = 118, kDefeatSound = 116;
constexpr int kShotDownSound = 72, kCoinSound = 33;
constexpr int kLooking = -1, kApproaching = 0, kCharging = 1;
constexpr int kStepEvery = 6, kFirstLook = 60, kLookAgain = 32, kGiveUpAfter = 120, kStunLook = 60;
constexpr double kWalk = 1, kCharge = 1.75, kJump = -4.5, kBehind = 32, kAbove = 16;
constexpr int kEightHundred = 4, kThousand = 5, kCoins = 3;
constexpr int kKilled = 0, kVerticalMove = 4, kFacing = 8, kBreak = 15;

bool Standing(txl::Instance self) { return self.gravity == 0; }
bool Running(txl::Instance self) { return self.sprite_index == kRunSprite || self.sprite_index == kJumpSprite; }

// Toward the player: the negative speed when the player is left of it.
Value Toward(txl::Instance self, double speed) { return txl::Of(obj::obj_playerparent).x < self.x ? -speed : speed; }
}  // namespace

TXL_EVENT(obj_charginchuck, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 4;
          self[v::edible] = 2;
          self[v::xscale] = 1;
          self[v::hp] = 3;
          self[v::firehp] = 5;
          self[v::lookout] = kLooking;
          self[v::deathsprite] = self.sprite_index;
          self[v::stompsprite] = self.sprite_index;
          self.image_speed = 0;
    L(3); self.alarm[0] = kStepEvery;
          self.alarm[10] = kFirstLook;
}

// Footsteps while it charges on the ground.
TXL_EVENT(obj_charginchuck, Alarm_0) {
    L(1); self.alarm[0] = kStepEvery;
    L(2); if (self[v::lookout] == kCharging && Standing(self) && self.sprite_index == kRunSprite)
              scr::audio_stop_play_sound({kStepSound, 0, false});
}

// The approach gives up once it stands.
TXL_EVENT(obj_charginchuck, Alarm_1) {
    L(1); if (Standing(self)) {
              self.sprite_index = kLookSprite;
              self.hspeed = 0;
              self[v::lookout] = kLooking;
              self.alarm[10] = kLookAgain;
          } else {
    L(2);     self.alarm[1] = 1;
          }
}

// The decision, on the ground and with a player only (else again next step): walk at a player
// above, charge at any other.
TXL_EVENT(obj_charginchuck, Alarm_10) {
    L(1); if (self.gravity > 0 || !bi::instance_exists(obj::obj_playerparent).Truthy()) {
              self.alarm[10] = 1;
              return;
          }
    L(2); self.sprite_index = kRunSprite;
          self.friction = 0;
          self.alarm[0] = kStepEvery;
    L(3); if (txl::Of(obj::obj_playerparent).bbox_bottom < self.y - kAbove) {
              self.image_speed = 0.25;
              self[v::lookout] = kApproaching;
              self.alarm[1] = kGiveUpAfter;
              self.hspeed = Toward(self, kWalk);
          } else {
    L(4);     self.image_speed = 0.5;
              self[v::lookout] = kCharging;
              self.hspeed = Toward(self, kCharge);
          }
}

// Not the parents' Step: no slope following, no walls of the physics parent.
TXL_EVENT(obj_charginchuck, Step_0) {
    L(1); self[v::xx] = bi::abs(self.hspeed);
    L(2); if (Running(self)) {
              const bool wallAhead = (self.hspeed < 0 && SolidAt(self, self.bbox_left + 2 * self.hspeed)) ||
                                     (self.hspeed > 0 && SolidAt(self, self.bbox_right + 2 * self.hspeed));
              if (wallAhead && Standing(self)) {
                  self.sprite_index = kJumpSprite;
                  self.image_speed = 0;
                  self.image_index = 0;
                  self.vspeed = kJump;
                  self.y -= 1;
              }
              WallStop(self);
          } else {
    L(3);     if (Standing(self)) {
                  self.hspeed = 0;
                  if (self.image_speed == 0) self.image_speed = 0.2;
              }
              WallStop(self);
          }
    L(4); bi::event_user(kVerticalMove);
          bi::event_user(kFacing);
    L(5); if (Standing(self)) {
              if (self.sprite_index == kJumpSprite) {
                  self.sprite_index = kRunSprite;
                  self.image_index = 1;
                  self.image_speed = self[v::lookout] == kApproaching ? 0.2 : 0.4;
              }
              if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
                  txl::Instance player = txl::Of(obj::obj_playerparent);
                  if (self[v::lookout] == kCharging) {
                      if ((self.hspeed < 0 && player.x > self.x + kBehind) ||
                          (self.hspeed > 0 && player.x < self.x - kBehind)) {
                          self.sprite_index = kLookSprite;
                          self.hspeed = 0;
                          self[v::lookout] = kLooking;
                          self.alarm[10] = kLookAgain;
                      }
                  } else if (self[v::lookout] == kApproaching) {
                      if (player.bbox_bottom > self.y - kAbove &&
                          ((self.hspeed > 0 && player.x > self.x) || (self.hspeed < 0 && player.x < self.x))) {
                          self.hspeed = self.hspeed * kCharge;
                          self[v::lookout] = kCharging;
                          self.alarm[1] = -1;
                          self.image_speed = 0.5;
                          self.sprite_index = kRunSprite;
                      }
                  }
              }
          }
    // Entering water stops a fall where it is.
    L(6); SwimCheck(self);
}

// One block a step, running or jumping; the corpses take the sprite shown.
TXL_EVENT(obj_charginchuck, Step_2) {
    L(1); if (Running(self)) {
              const Value block = bi::collision_rectangle({self.bbox_left - 6, self.bbox_top + 4, self.bbox_right + 6,
                                                           self.bbox_bottom - 1, obj::obj_blockparent, false, false});
              if (block.Truthy()) TXL_WITH(block) bi::event_user(kBreak);
          }
    L(2); self[v::deathsprite] = self.sprite_index;
          self[v::stompsprite] = self.sprite_index;
}

TXL_COLLISION(obj_charginchuck, obj_killparent) {
    L(1); if (!(self[v::vulnerable] < 99)) return;
    L(2); scr::audio_stop_play_sound({kDefeatSound, 0, false});
    L(3); bi::event_user(kKilled);
    L(4); Popup(self, BoxCentreX(self) - 8, self.bbox_top, kEightHundred);
    L(5); scr::instance_create({BoxCentreX(self), BoxCentreY(self), obj::obj_spinthump});
}

// Every step of overlap costs a fire hit point; the last gives 1000 points and three coins that
// stay until taken.
TXL_COLLISION(obj_charginchuck, obj_projectileparent) {
    L(1); self[v::firehp] -= 1;
    L(2); if (self[v::firehp] <= 0) {
              scr::audio_stop_play_sound({kShotDownSound, 0, false});
              const Value cx = BoxCentreX(self) - 8;
              Popup(self, cx, self.bbox_top, kThousand);
              const Value puff = scr::instance_create({cx, BoxCentreY(self) - 8, obj::obj_smoke});
              txl::Of(puff).sprite_index = kPuffSprite;
              for (int coin = 0; coin < kCoins; ++coin) {
                  scr::audio_stop_play_sound({kCoinSound, 0, false});
                  const bool dry = self[v::swimming] == 0;
                  TXL_WITH(scr::instance_create({self.x, self.bbox_top, obj::obj_coin_alt})) {
                      self.hspeed = bi::random_range({-0.5, 0.5});
                      self.alarm[0] = -1;
                      self.alarm[1] = -1;
                      self[v::ready] = 1;
                      self.y -= 1;
                      self.vspeed = dry ? bi::random_range({-2, -4}) : bi::random_range({-1.5, -3});
                  }
              }
              bi::event_user(kKilled);
          }
    L(3); TXL_WITH(other.id) bi::event_user(kKilled);
}

// The run loops from frame 1; the end of the stun turns it back to looking.
TXL_EVENT(obj_charginchuck, Other_7) {
    L(1); if (self.sprite_index == kRunSprite) {
              self.image_index = 1;
          } else if (self.sprite_index == kStunnedSprite) {
    L(2);     self.sprite_index = kLookSprite;
              self.image_speed = 0;
              self.alarm[10] = kStunLook;
          }
}

// Stomped: nothing on a stunned one; stunned while both hit counts allow, squashed otherwise
// (with the defeat sound only for the last stomp).
TXL_EVENT(obj_charginchuck, Other_11) {
    L(1); scr::audio_stop_play_sound({kStompSound, 0, false});
    L(2); if (self.sprite_index == kStunnedSprite) return;
    L(3); if (self[v::hp] > 1 && self[v::firehp] > 1) {
              bi::audio_play_sound({kStunSound, 0, false});
              self.sprite_index = kStunnedSprite;
              self.image_speed = 0;
              self.image_index = 0;
              self[v::hp] -= 1;
              self[v::firehp] -= 2;
              self.alarm[10] = -1;
              return;
          }
    L(4); if (self[v::hp] <= 1) scr::audio_stop_play_sound({kDefeatSound, 0, false});
    L(5); Popup(self, (self.bbox_left + self.bbox_right) / 2 - 8, self.y, kEightHundred);
    L(6); TXL_WITH(scr::instance_create({self.x, self.y, obj::obj_enemy_stomped})) {
              self.sprite_index = other[v::stompsprite];
              self.image_index = other.image_index;
              self.image_xscale = other[v::xscale];
          }
    L(7); bi::instance_destroy();
}

// Facing: by its speed, or toward the player while it stands still (left with none).
TXL_EVENT(obj_charginchuck, Other_18) {
    L(1); if (self.hspeed == 0) {
              const bool left =
                  !bi::instance_exists(obj::obj_playerparent).Truthy() || txl::Of(obj::obj_playerparent).x < self.x;
              self[v::xscale] = left ? -1 : 1;
          } else {
    L(2);     self[v::xscale] = bi::sign(self.hspeed);
          }
}

TXL_EVENT(obj_charginchuck, Draw_0) { L(1); footballers::FootballerDraw(self, 0); }
