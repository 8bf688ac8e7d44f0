// What the big and classic shell walkers, the beetles, the coloured and big shell-less walkers and
// the kicked shell's trail share: the enemy parent's step run past the parents in between, the
// stomp that keeps its owner inside one shell, the knock that keeps it inside an upturned one,
// the shell-less walk, and the kicked shell's look.
#pragma once

#include "Shells_Shared.h"

namespace shells {
constexpr int kStepEvent = 3;
constexpr int kBigShell = 1266, kBigRedShell = 1265, kBeetleShellSprite = 1268;
constexpr double kBigFrom = 17;

// The enemy parent's Step for this instance, skipping the Steps of the parents in between.
inline void EnemyParentStep() { L(1); bi::event_perform_object({obj::obj_enemyparent, kStepEvent, 0}); }

// Knocked over and keeping its owner: the shell walker's knock, with the walker itself inside.
inline void WithdrawKnock(txl::Instance self, txl::Instance other, int shellSprite, bool tongueTest) {
    Knocked(self, other, shellSprite, tongueTest, Knock{.inside = -1});
}

// The shell-less walkers of this file: the sprites they slide, walk and die with, how hard they
// hop up (in water too), and what they make of the shells they climb into.
struct Entry {
    int shellSprite;
    int32_t becomes;
};
struct Shellless {
    int slideSprite, walkSprite, deathSprite, stompSprite;
    double edible, hop, waterHop;
};
constexpr double kBigJump = -4, kBigJumpPush = 0.6, kBigLanding = 0.5;
constexpr double kFriction = 0.05, kSmallHop = -2.5;
constexpr int kRestSteps = 90;

inline void ShelllessCreate(txl::Instance self, const Shellless& s) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = s.edible;
    L(3); self[v::ready] = 1;
          self[v::jumping] = 0;
    L(4); self[v::deathsprite] = s.deathSprite;
          self[v::stompsprite] = s.stompSprite;
    L(5); self.image_speed = 0.15;
    L(6); self.alarm[10] = 2;
}

// Only a resting or walking one heads off; one still lying knocked out hops up into its walk.
inline void ShelllessWake(txl::Instance self, const Shellless& s) {
    L(1); if (!(self[v::ready] > 0)) return;
    L(2); bi::event_inherited();
    L(3); if (self.sprite_index == s.slideSprite) {
              self.sprite_index = s.walkSprite;
              self.vspeed = Value(self[v::swimming]).Truthy() ? s.waterHop : s.hop;
              self.y -= 1;
          }
}

// The slide loses 0.05 a step (on the ground only, unless told otherwise) and comes to rest for
// 90 steps below 0.05 either way.
inline void SlideToRest(txl::Instance self, bool groundOnly) {
    L(1); if (!groundOnly || self.gravity == 0)
              self.hspeed = bi::sign(self.hspeed) * bi::max({0, bi::abs(self.hspeed) - kFriction});
    L(2); if (self.hspeed < kFriction && self.hspeed > -kFriction) {
              self.hspeed = 0;
              self[v::ready] = 1;
              self.alarm[10] = kRestSteps;
          }
}

inline Value ShellOver(txl::Instance self, const Value& left, const Value& right, const Value& bottom,
                       int32_t object = obj::obj_shell) {
    return bi::collision_rectangle({left, self.bbox_top, right, bottom, object, false, false});
}

// Up and walking once it shows its walking sprite clear of every shell.
inline bool GetsUp(txl::Instance self, int walkSprite) {
    if (!(self.sprite_index == walkSprite && self[v::ready] == 1 &&
          !ShellOver(self, self.bbox_left, self.bbox_right, self.bbox_bottom - 4).Truthy()))
        return false;
    self[v::ready] = kWalking;
    return true;
}

// The look ahead of a walker for uncarried shells of its size: it jumps at an empty one and
// turns back at an occupied one. Big walkers look farther and push off at 0.6.
inline void LookForShells(txl::Instance self, bool big) {
    L(1); const Value facing = bi::sign(self[v::xscale]);
          const double nearer = big ? 10 : 5, farther = big ? 16 : 8;
          const Value shell = ShellOver(self, self.x + nearer * facing, self.x + farther * facing, self.bbox_bottom - 4);
    L(2); if (!shell.Truthy() || txl::Of(shell)[v::held] != 0) return;
          if (big ? !(SpriteHeightOf(shell) > 16) : !(SpriteHeightOf(shell) < kBigFrom)) return;
    L(3); if (txl::Of(shell)[v::turtekinside] == 0) {
              if (self[v::jumping] != 0) return;
              if (big) {
                  self.hspeed = kBigJumpPush * facing;
                  self.vspeed = kBigJump;
                  self.y -= 1;
                  self[v::jumping] = 1;
              } else {
                  self[v::jumping] = 1;
                  self.y -= 1;
                  self.vspeed = kSmallHop;
              }
    L(4); } else {
              self.hspeed = -self.hspeed;
          }
}

// A jump ends standing on ground; a big walker's only clear of every shell, and no faster than
// its walk.
inline void Land(txl::Instance self, bool big) {
    L(1); if (!(self[v::jumping] == 1 && self.gravity == 0)) return;
          if (big && ShellOver(self, self.bbox_left, self.bbox_right, self.bbox_bottom).Truthy()) return;
    L(2); self[v::jumping] = 0;
          if (big && bi::abs(self.hspeed) > kBigLanding) self.hspeed = kBigLanding * bi::sign(self[v::xscale]);
}

// The walk of the big, cyan and red shell-less walkers after their parents' step: the slide,
// then (the red ones turning at ledges first) getting up, the look ahead and the landing.
inline void ShelllessWalk(txl::Instance self, const Shellless& s, bool big, bool ledgeTurn) {
    L(1); if (self[v::ready] == 0) {
              SlideToRest(self, true);
    L(2); } else if (self[v::ready] > 0) {
              if (ledgeTurn) bi::event_user(kLedgeTurn);
    L(3);     if (!GetsUp(self, s.walkSprite) && self[v::ready] == kWalking) {
                  LookForShells(self, big);
                  Land(self, big);
              }
          }
    L(4); walkers::FaceBySpeed(self);
}

// Into a shell only from a jump while walking (the big ones standing on ground): the walker the
// shell's sprite names takes the shell's place; kNone for any sprite not listed. A carried shell
// is the parent's affair.
template <size_t N>
inline void EnterShell(txl::Instance self, txl::Instance other, const Entry (&entries)[N], bool onGround,
                       int32_t anySprite = -1) {
    L(1); if (other[v::held] == 1) {
              bi::event_inherited();
              return;
          }
    L(2); if (!(self[v::jumping] == 1 && (!onGround || self.gravity == 0) && self[v::ready] == kWalking)) return;
          int32_t walker = anySprite;
          for (const Entry& e : entries)
              if (other.sprite_index == e.shellSprite) walker = e.becomes;
          if (walker < 0) return;
    L(3); TXL_WITH(other) {
              scr::instance_create({self.x, self.y, walker});
              bi::instance_destroy();
          }
          bi::instance_destroy();
}
constexpr Entry kBigEntries[] = {{kBigShell, obj::obj_bigturtek}, {kBigRedShell, obj::obj_bigturtek_red}};

}  // namespace shells
