// The blue shell-less walker: knocked out it slides on its belly, lies dazed, then walks toward
// the player; placed over a slope it slides down it first. Walking, it kicks what lies still in a
// zone ahead of its feet, and catches what slides into it, brakes it and kicks it back.
#include "Shells_Shared.h"

using namespace shells;

namespace {
constexpr int kCorpse = 156, kKickPose = 157, kSlopeSprite = 158, kFlat = 159, kWalkSprite = 160, kStartled = 161;
constexpr int kDust = 1318;
constexpr double kNoone = -4;
constexpr double kBelly = 0.09, kBrake = 0.05, kIceBrake = 0.0125, kMaxSlide = 2.4, kMaxFall = 4;
constexpr double kCatchBrake = 0.11, kCaught = 0.8, kKickSpeed = 2.7;
constexpr int kKickAlarm = 3, kWalkAlarm = 2, kForgetAlarm = 5;
constexpr int kWait = 15, kGiveUp = 20, kRetry = 5, kForget = 6, kDazed = 30, kUp = 25, kDustEvery = 8;
constexpr double kBraking = 999;
constexpr int kStepEvent = 3, kLedges = 6, kPush = 8, kSmallUpTo = 16;

bool Set(const Value& idd) { return idd > 0.5; }
bool Facing(txl::Instance self, double way) { return self[v::xscale] == way; }

// The first of the object that the kick zone in front of its feet meets, by boxes.
Value InZone(txl::Instance self, const Value& object) {
    const Value ahead = bi::sign(self[v::xscale]);
    return bi::collision_rectangle({self.x + self[v::boxl] * ahead, self.bbox_top + self[v::boxt],
                                    self.x + self[v::boxr] * ahead, self.bbox_bottom + self[v::boxb], object, false,
                                    false});
}

// A target touching it is put in front of it, unless a wall within reach ahead makes it back off.
void Place(txl::Instance self, double reach) {
    const Value idd = self[v::idd];
    L(1); if (!bi::collision_rectangle({self.bbox_left - 3, self.bbox_top - 4, self.bbox_right + 3, self.bbox_bottom + 4,
                                        idd, false, false}).Truthy())
              return;
    L(2); if (bi::collision_line({self.x, self.y, self.x + reach * self[v::xscale], self.y, obj::obj_solid, false,
                                  false}).Truthy()) {
              self[v::initem] = true;
              self[v::dir] = bi::sign(self[v::xscale]);
          } else {
              txl::Of(idd).x = self.x + 12 * self[v::xscale];
          }
}

// Stop and hold the walking sprite on frame 1 over the target.
void Take(txl::Instance self, const Value& target, double reach, const Value& speed, const Value& kicky) {
    self[v::idd] = target;
    Place(self, reach);
    self.hspeed = speed;
    self.image_index = 1;
    self.image_speed = 0;
    self[v::kicky] = kicky;
}

// What lies still in the zone waits to be kicked; what moves is caught and braked first.
void Search(txl::Instance self) {
    L(1); const Value carried = InZone(self, obj::obj_holdparent);
          const Value kicked = InZone(self, obj::obj_shell_kicked);
    L(2); if (bi::instance_exists(carried).Truthy() && txl::Of(carried)[v::held] == 0 && self[v::kicky] == 0 &&
              SpriteHeightOf(carried) <= kSmallUpTo) {
              if (txl::Of(carried).hspeed == 0) {
                  Take(self, carried, 23, 0, 1);
                  self.alarm[kKickAlarm] = kWait;
              } else {
                  Take(self, carried, 23, txl::Of(carried).hspeed, 3);
              }
    L(3); } else if (bi::instance_exists(kicked).Truthy() && self[v::kicky] == 0 && SpriteHeightOf(kicked) <= kSmallUpTo &&
                     !Set(self[v::idd])) {
              Take(self, kicked, 26, txl::Of(kicked).hspeed, 2);
          }
}

// The target held, braked along with it, or backed away from; false when it gave up and the step
// ends.
bool KeepTarget(txl::Instance self) {
    L(1); if (!Set(self[v::idd])) return true;
    const Value idd = self[v::idd];
    const bool inReach = bi::collision_rectangle({self.bbox_left - 21, self.bbox_top - 8, self.bbox_right + 21,
                                                  self.bbox_bottom + 21, idd, true, false}).Truthy();
    if ((!inReach || (bi::instance_exists(idd).Truthy() && txl::Of(idd)[v::held] == 1)) &&
        self.sprite_index != kKickPose) {
        self[v::idd] = kNoone;
        self.alarm[kWalkAlarm] = kGiveUp;
        self.hspeed = 0;
        self.sprite_index = kStartled;
        return false;
    }
    // A pushed target may be gone before the target is forgotten.
    if (!bi::instance_exists(idd).Truthy()) return true;
    txl::Instance target = txl::Of(idd);
    L(2); if (self[v::kicky] > 1 && self[v::kicky] < 4) {
              const bool ground = self.gravity == 0;
              if (ground) self.hspeed += kCatchBrake * self[v::xscale];
              if ((self.hspeed > kCaught && Facing(self, 1)) || (self.hspeed < -kCaught && Facing(self, -1))) {
                  self.hspeed = 0;
                  self.alarm[kKickAlarm] = kWait;
                  self[v::kicky] = kBraking;
              }
              const bool onward = (self.hspeed >= 0 && Facing(self, 1)) || (self.hspeed <= 0 && Facing(self, -1));
              if (target.gravity == 0 && onward && ground) target.vspeed = -0.7;
              target.hspeed = self.hspeed;
          }
    L(3); if (target.object_index == obj::obj_shell_kicked) {
              target.image_speed = bi::max({0, bi::abs(target.image_speed) - 0.007}) * bi::sign(target.image_speed);
          } else {
              target.image_speed = 0;
              target.image_index = 0;
          }
    L(4); if (Value(self[v::initem]).Truthy()) {
              self.x -= 3 * self[v::dir];
              if (!bi::collision_rectangle({self.bbox_left, self.bbox_top - 7, self.bbox_right, self.bbox_bottom + 4, idd,
                                            false, false}).Truthy())
                  self[v::initem] = false;
          }
    return true;
}

// Down a slope: a fifth of its steepness a step, braking on flat ground (less on ice) until it
// stops and gets up 25 steps later; never faster than 2.4, never falling faster than 4.
void SlopeSlide(txl::Instance self) {
    L(1); if (self.vspeed > kMaxFall) self.vspeed = kMaxFall;
    L(2); self[v::slope_below] = bi::collision_rectangle({self.x - 2, self.bbox_bottom + 1, self.x + 2, self.bbox_bottom + 2,
                                                          obj::obj_slopeparent, true, false});
    L(3); if (bi::instance_exists(self[v::slope_below]).Truthy()) {
              self.hspeed += txl::Of(self[v::slope_below])[v::add] / 5;
    L(4); } else if (self.vspeed == 0) {
              const double brake = bi::collision_rectangle({self.bbox_left, self.bbox_bottom - 8, self.bbox_right,
                                                            self.bbox_bottom + 1, obj::obj_iceparent, true, false})
                                           .Truthy()
                                       ? kIceBrake
                                       : kBrake;
              self.hspeed = bi::max({0, bi::abs(self.hspeed) - brake}) * bi::sign(self.hspeed);
              if (self.hspeed > -brake && self.hspeed < brake) {
                  self.hspeed = 0;
                  self[v::slide] = false;
                  self.image_speed = 0.15;
                  self.alarm[10] = kUp;
              }
          }
    L(5); if (self.hspeed > kMaxSlide) self.hspeed = kMaxSlide;
          if (self.hspeed < -kMaxSlide) self.hspeed = -kMaxSlide;
}

// What slides or is thrown into it: caught in front of its feet, else the enemy's hit.
void Arrival(txl::Instance self, txl::Instance other) {
    L(1); if (InZone(self, other.id).Truthy()) return;
    L(2); bi::event_inherited();
}
}  // namespace

TXL_EVENT(obj_beachturtek_blue, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 0;
          self[v::ready] = 1;
          self[v::deathsprite] = kCorpse;
          self[v::stompsprite] = kFlat;
          self[v::idd] = kNoone;
          self[v::kicky] = 0;
          self.image_speed = 0.15;
          self[v::slide] = false;
          self.alarm[11] = 1;
          self.alarm[1] = 1;
          self.alarm[10] = 2;
          self[v::boxl] = -1;
          self[v::boxr] = 8;
          self[v::boxt] = -1;
          self[v::boxb] = 12;
          self[v::initem] = false;
          self[v::dir] = -1;
}

// Kicked again after 15 steps of waiting; a target gone startles it; backing off, it tries again.
TXL_EVENT(obj_beachturtek_blue, Alarm_3) {
    L(1); if (self.sprite_index == self[v::stompsprite]) return;
    const Value idd = self[v::idd];
    L(2); if (!bi::instance_exists(idd).Truthy()) {
              self.alarm[kWalkAlarm] = kGiveUp;
              self.hspeed = 0;
              self.sprite_index = kStartled;
              return;
          }
    L(3); if (Value(self[v::initem]).Truthy()) {
              self.alarm[kKickAlarm] = kRetry;
              return;
          }
    L(4); self.sprite_index = kKickPose;
          scr::audio_stop_play_sound({kShelllessKickSound, 0, false});
    L(5); const Value object = txl::Of(idd).object_index;
          if (object == obj::obj_shell_kicked || object == obj::obj_shell) {
              self[v::oldidd] = idd;
              self[v::idd] = kNoone;
              const Value speed = self[v::xscale] * (bi::abs(self.hspeed) * 0.25 + kKickSpeed);
              TXL_WITH(idd) {
                  KickOut(self, speed, false);
                  bi::instance_destroy();
              }
          } else {
              bi::event_user(kPush);
          }
    L(6); self.alarm[kWalkAlarm] = kWait;
          self.alarm[kForgetAlarm] = kForget;
}

// Walk again, unless flattened.
TXL_EVENT(obj_beachturtek_blue, Alarm_2) {
    L(1); if (self.sprite_index == self[v::stompsprite]) return;
    L(2); self.hspeed = self[v::xscale];
          self.image_speed = 0.15;
          self.sprite_index = kWalkSprite;
          self[v::kicky] = 0;
}

TXL_EVENT(obj_beachturtek_blue, Alarm_5) {
    L(1); self[v::idd] = kNoone;
          self[v::kicky] = 0;
}

// One step in: placed over a slope, it slides down it.
TXL_EVENT(obj_beachturtek_blue, Alarm_11) {
    L(1); if (self.sprite_index == kStartled) return;
    L(2); if (bi::collision_rectangle({self.x, self.y + 8, self.x, self.y + 16, obj::obj_slopeparent, true, false}).Truthy()) {
              self[v::slide] = true;
              self.sprite_index = kSlopeSprite;
              self.image_speed = 0;
              self.hspeed = 0;
          }
}

// Up and off toward the player (left when there is none), a pixel a step.
TXL_EVENT(obj_beachturtek_blue, Alarm_10) {
    L(1); if (self.sprite_index == self[v::stompsprite]) return;
    L(2); if (Value(self[v::slide]).Truthy()) return;
    L(3); if (!(self[v::ready] > 0)) return;
          self[v::xscale] = walkers::PlayerRightOf(self) ? 1 : -1;
          self.hspeed = self[v::xscale];
          self.depth = -2;
          self.image_speed = 0.15;
          if (self.sprite_index != kWalkSprite) self.sprite_index = kWalkSprite;
}

// Dust behind its feet every 8 steps while it slides down a slope or moves with a catch.
TXL_EVENT(obj_beachturtek_blue, Alarm_1) {
    L(1); if (self.hspeed != 0 && (Value(self[v::slide]).Truthy() || self[v::kicky] > 1)) {
              TXL_WITH(scr::instance_create({self.x - 8 * self[v::xscale], self.bbox_bottom, obj::obj_smoke})) {
                  self.sprite_index = kDust;
                  self.image_speed = 0.15;
              }
          }
    L(2); self.alarm[1] = kDustEvery;
}

TXL_EVENT(obj_beachturtek_blue, Step_0) {
    L(1); if (!KeepTarget(self)) return;
    L(2); bi::event_perform_object({obj::obj_physicsparent, kStepEvent, 0});
    L(3); bi::event_user(2);
    L(4); if (self[v::ready] == kWalking && self[v::kicky] == 0 && !Value(self[v::slide]).Truthy()) bi::event_user(kLedges);
    L(5); if (self[v::ready] == 0 && self.hspeed > -kBrake && self.hspeed < kBrake) {
              self.hspeed = 0;
              self[v::ready] = 1;
              self.alarm[10] = kDazed;
          }
    L(6); if (self.sprite_index == kStartled && self.gravity == 0)
              self.hspeed = bi::max({0, bi::abs(self.hspeed) - kBelly}) * bi::sign(self.hspeed);
    L(7); if (self.sprite_index == kWalkSprite && self[v::ready] == 1 &&
              !bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom - 4, obj::obj_shell,
                                        false, false}).Truthy())
              self[v::ready] = kWalking;
    L(8); if (self[v::ready] == kWalking && !Value(self[v::slide]).Truthy()) Search(self);
    L(9); if (self[v::kicky] == 0) {
              if (self.hspeed > 0) self[v::xscale] = 1;
              else if (self.hspeed < 0) self[v::xscale] = -1;
          }
    L(10); if (Value(self[v::slide]).Truthy()) SlopeSlide(self);
}

TXL_COLLISION(obj_beachturtek_blue, obj_playerparent) { ShelllessPlayerContact(self, other); }

TXL_COLLISION(obj_beachturtek_blue, obj_shell_kicked) { Arrival(self, other); }

TXL_COLLISION(obj_beachturtek_blue, obj_holdparent_enemy) { Arrival(self, other); }

TXL_EVENT(obj_beachturtek_blue, Other_12) { ShelllessTurn(self); }

// Its own walls: a strip leaving out the top 4 and bottom 5 rows; knocked out it stops dead,
// else it turns; either way it is pushed out, right while its left column is in a solid, then
// left while its box is.
TXL_EVENT(obj_beachturtek_blue, Other_13) {
    L(1); const bool wall =
              (self.hspeed < 0 && bi::collision_rectangle({self.bbox_left - 1, self.bbox_top + 4, self.bbox_left,
                                                           self.bbox_bottom - 5, obj::obj_solid, true, false}).Truthy()) ||
              (self.hspeed > 0 && bi::collision_rectangle({self.bbox_right, self.bbox_top + 4, self.bbox_right + 1,
                                                           self.bbox_bottom - 5, obj::obj_solid, true, false}).Truthy());
          if (!wall) return;
    L(2); if (self[v::ready] != 0) self.hspeed = -Value(self.hspeed);
          else self.hspeed = 0;
    L(3); for (int pass = 0; pass < kMaxPush && bi::collision_rectangle({self.bbox_left, self.bbox_top + 4, self.bbox_left,
                                                                          self.bbox_bottom - 5, obj::obj_solid, false,
                                                                          false}).Truthy();
               ++pass)
              self.x += 1;
          for (int pass = 0; pass < kMaxPush && bi::collision_rectangle({self.bbox_left, self.bbox_top + 4, self.bbox_right,
                                                                          self.bbox_bottom - 5, obj::obj_solid, false,
                                                                          false}).Truthy();
               ++pass)
              self.x -= 1;
}

// The push of a target that is no shell: only marked inside a wall; else a hop and 2 a step
// away from a standing start, gently on a slope.
TXL_EVENT(obj_beachturtek_blue, Other_18) {
    L(1); TXL_WITH(self[v::idd]) {
              if (bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, obj::obj_solid,
                                           false, false}).Truthy()) {
                  self[v::inwall] = true;
              } else {
                  L(2); self.vspeed = -1;
                  L(3); if (bi::collision_line({self.x - 2, self.bbox_bottom - 4, self.x - 2, self.bbox_bottom,
                                                obj::obj_slopeparent, true, false}).Truthy())
                            self.hspeed = bi::sign(other[v::xscale]) * 0.5;
                        else
                            self.hspeed = (self.hspeed + 3 * other[v::xscale]) / 1.5;
              }
          }
}

TXL_EVENT(obj_beachturtek_blue, Draw_0) { CommonDraw(self); }
