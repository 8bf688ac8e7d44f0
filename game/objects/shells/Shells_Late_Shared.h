// What the big and classic shell walkers, the beetles and the kicked shell's trail share: the
// enemy parent's step run past the parents in between, the stomp that keeps its owner inside one
// shell, the knock that keeps it inside an upturned one, the big shell-less walkers' rules, and
// the kicked shell's look.
#pragma once

#include "Shells_Shared.h"

namespace shells {
constexpr int kStepEvent = 3;
constexpr int kBigShell = 1266, kBigRedShell = 1265, kBeetleShellSprite = 1268;
constexpr int kSmallOverlay = 631, kBigOverlay = 630;
constexpr double kBigFrom = 17;
constexpr int kVerticalMove = 4, kEnemyTurn = 2, kWallMove = 3;
constexpr double kKickedBeetleSpeed = 2.7;

// The enemy parent's Step for this instance, skipping the Steps of the parents in between.
inline void EnemyParentStep() { L(1); bi::event_perform_object({obj::obj_enemyparent, kStepEvent, 0}); }

// The drawn height of another instance, scale included.
inline Value HeightOf(const Value& id) {
    Value h = 0;
    txl::Instance self{nullptr};
    TXL_WITH(id) h = txl::BuiltinGlobal(v::sprite_height);
    return h;
}

// Stomped without losing its owner: one shell of its colour with the walker still inside, which
// gives the same walker back later.
inline void WithdrawStomp(txl::Instance self, int shellSprite) {
    L(1); Value shell = scr::instance_create({self.x, self.y, obj::obj_shell});
          TXL_WITH(shell) {
              self.sprite_index = shellSprite;
              self[v::turtekinside] = -1;
          }
    L(2); bi::instance_destroy();
}

// Knocked over and keeping its owner: the shell walker's knock, with the walker itself inside.
inline void WithdrawKnock(txl::Instance self, txl::Instance other, int shellSprite, bool tongueTest) {
    Knocked(self, other, shellSprite, tongueTest, Knock{.inside = -1});
}

// The big shell-less walkers: which sprites they show and whether they turn back at ledges.
struct BigShellless {
    int deathSprite, stompSprite, slideSprite, walkSprite;
    bool ledgeTurn;
};
constexpr double kBigHop = -2.5, kBigJump = -4, kBigJumpPush = 0.6, kBigLanding = 0.5;
constexpr double kFriction = 0.05;

inline void BigShelllessCreate(txl::Instance self, const BigShellless& b) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 2;
    L(3); self[v::ready] = 1;
          self[v::jumping] = 0;
    L(4); self[v::deathsprite] = b.deathSprite;
          self[v::stompsprite] = b.stompSprite;
    L(5); self.image_speed = 0.15;
    L(6); self.alarm[10] = 2;
}

// Only a resting or walking one heads off; one still lying on its back hops up, in water too.
inline void BigShelllessAlarm(txl::Instance self, const BigShellless& b) {
    L(1); if (!(self[v::ready] > 0)) return;
    L(2); bi::event_inherited();
    L(3); if (self.sprite_index == b.slideSprite) {
              self.sprite_index = b.walkSprite;
              self.vspeed = kBigHop;
              self.y -= 1;
          }
}

inline Value ShellOver(txl::Instance self, const Value& left, const Value& right, const Value& bottom) {
    return bi::collision_rectangle({left, self.bbox_top, right, bottom, obj::obj_shell, false, false});
}

// Slides to rest on the ground, gets up once clear of every shell, then jumps at an empty big
// shell 10 to 16 pixels ahead and turns back at an occupied one; a landing clear of shells ends
// the jump at no more than walking speed.
inline void BigShelllessStep(txl::Instance self, const BigShellless& b) {
    L(1); EnemyParentStep();
    L(2); if (self[v::ready] == 0) {
              if (self.gravity == 0)
                  self.hspeed = bi::sign(self.hspeed) * bi::max({0, bi::abs(self.hspeed) - kFriction});
              if (self.hspeed < kFriction && self.hspeed > -kFriction) {
                  self.hspeed = 0;
                  self[v::ready] = 1;
                  self.alarm[10] = 90;
              }
    L(3); } else if (self[v::ready] > 0) {
              L(4); if (b.ledgeTurn) bi::event_user(kLedgeTurn);
              L(5); if (self.sprite_index == b.walkSprite && self[v::ready] == 1 &&
                        !ShellOver(self, self.bbox_left, self.bbox_right, self.bbox_bottom - 4).Truthy()) {
                        self[v::ready] = 2;
                    } else if (self[v::ready] == 2) {
                        L(6); const Value facing = bi::sign(self[v::xscale]);
                              const Value shell = ShellOver(self, self.x + 10 * facing, self.x + 16 * facing,
                                                            self.bbox_bottom - 4);
                        L(7); if (shell.Truthy() && txl::Of(shell)[v::held] == 0 && HeightOf(shell) > 16) {
                                  if (txl::Of(shell)[v::turtekinside] == 0 && self[v::jumping] == 0) {
                                      self.hspeed = kBigJumpPush * facing;
                                      self.vspeed = kBigJump;
                                      self.y -= 1;
                                      self[v::jumping] = 1;
                                  } else if (txl::Of(shell)[v::turtekinside] != 0) {
                                      self.hspeed = -self.hspeed;
                                  }
                              }
                        L(8); if (self[v::jumping] == 1 && self.gravity == 0 &&
                                  !ShellOver(self, self.bbox_left, self.bbox_right, self.bbox_bottom).Truthy()) {
                                  self[v::jumping] = 0;
                                  if (bi::abs(self.hspeed) > kBigLanding) self.hspeed = kBigLanding * bi::sign(self[v::xscale]);
                              }
                    }
          }
    L(9); if (self.hspeed > 0) self[v::xscale] = 1;
          else if (self.hspeed < 0) self[v::xscale] = -1;
}

// Into a big shell only from a jump, standing on ground and walking: the big shell walker of the
// shell's colour takes the shell's place. A carried shell is the parent's affair.
inline void BigShelllessEnters(txl::Instance self, txl::Instance other) {
    L(1); if (other[v::held] == 1) {
              bi::event_inherited();
    L(2); } else if (self[v::jumping] == 1 && self.gravity == 0 && self[v::ready] == 2) {
              int32_t walker = -1;
              if (other.sprite_index == kBigShell) walker = obj::obj_bigturtek;
              else if (other.sprite_index == kBigRedShell) walker = obj::obj_bigturtek_red;
              if (walker < 0) return;
              TXL_WITH(other) {
                  scr::instance_create({self.x, self.y, walker});
                  bi::instance_destroy();
              }
              bi::instance_destroy();
          }
}

// The kicked shell's look: small ones upside down hang their reference row 16 lower, big ones
// only mirror; the walker inside peeks out over it.
inline void KickedShellDraw(txl::Instance self) {
    L(1); const bool big = txl::BuiltinGlobal(v::sprite_height) >= kBigFrom;
          const bool flipped = self[v::flip] != 0;
          const Value x = bi::round(self.x), y = bi::round(self.y) + (flipped && !big ? 17 : 1);
          const double yscale = flipped ? -1 : 1;
    L(2); bi::draw_sprite_ext({self.sprite_index, -1, x, y, self.image_xscale, yscale, 0, kWhite, 1});
    L(3); if (self[v::turtekinside] == 1)
              bi::draw_sprite_ext({big ? kBigOverlay : kSmallOverlay, -1, x, y, self.image_xscale, yscale, 0, kWhite, 1});
}

// A frozen copy of the current frame behind the shell every 4 steps, at the higher graphics
// levels only; once the level is low the timer is not set again.
inline void KickedShellTrail(txl::Instance self) {
    L(1); if (!(G[v::graphiclevel] >= 2)) return;
    L(2); const bool flipped = self[v::flip] != 0;
          const Value y = flipped ? self.y + txl::BuiltinGlobal(v::sprite_height) : Value(self.y);
          const Value trail = bi::instance_create_depth({self.x, y, self.depth + 1, obj::obj_shell_trail});
          TXL_WITH(trail) {
              self.sprite_index = other.sprite_index;
              self.image_index = other.image_index;
              if (flipped) self.image_yscale = -1;
          }
    L(3); self.alarm[1] = 4;
}
}  // namespace shells
