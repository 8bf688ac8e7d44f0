// What the launchers and their projectiles share: a projectile's two phases (behind its launcher
// while it is inside a solid, in front from the first step out of every solid, and only then
// removed outside the view), the homing projectiles' turn, and the checks before a shot.
#pragma once

#include "Enemies_Shared.h"

namespace launchers {
using enemies::kWhite;

// The projectile's depth doubles as its phase: 10 inside the launcher, anything else in flight.
constexpr double kInLauncher = 10, kInFlight = -2;
// A player closer than this beside a launcher's box is never shot at.
constexpr double kTooNear = 32;

// Step: out of every solid for the first time, it comes in front of the enemies, once.
inline void LeaveLauncher(txl::Instance self) {
    if (!bi::place_meeting({self.x, self.y, obj::obj_solid}).Truthy() && self.depth == kInLauncher)
        self.depth = kInFlight;
}

// Step: far enough out of view and no longer inside its launcher, it goes.
inline void RemoveOutsideView(txl::Instance self, double margin) {
    if (scr::outside_view({margin}).Truthy() && self.depth != kInLauncher) bi::instance_destroy();
}

// At a whole-pixel place, mirrored by its facing.
inline void FacingDraw(txl::Instance self) {
    bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), self[v::xscale], 1, 0, kWhite, 1});
}

// The enemy flags every projectile sets after the enemy parent's Create, its corpse one picture.
inline void ProjectileFlags(txl::Instance self, double vulnerable, double edible, double corpse) {
    self[v::vulnerable] = vulnerable;
    self[v::stomp] = 0;
    self[v::edible] = edible;
    self[v::deathsprite] = corpse;
    self[v::stompsprite] = corpse;
}

// ---- Homing ----

// Create, after the flags: not animated (the Step picks the frame), homing from 60 steps on.
inline void HomingCreate(txl::Instance self) {
    L(3); self.image_speed = 0;
    L(4); self[v::lastdir] = self.direction;
    L(5); self[v::homing] = false;
    L(6); self.alarm[0] = 60;
}

// Alarm 0: homing from now on. Without a player it holds the way it flies now, the way its
// launcher sent it, rather than the 0 the Create took before the launcher gave it its speed.
inline void StartHoming(txl::Instance self) {
    L(1); self[v::homing] = true;
          self[v::lastdir] = self.direction;
}

// Step: at most `turn` degrees a step towards the first player (onto its bearing when nearer; a
// difference below zero turns the full amount, past the bearing); without one, the last turn's
// direction. The frame follows the way it flies; then the phases.
inline void HomingStep(txl::Instance self, double turn, double margin) {
    L(1); if (Value(self[v::homing]).Truthy()) {
              if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
                  const txl::Instance player = txl::Of(obj::obj_playerparent);
                  const Value bearing = bi::point_direction({self.x, self.y, player.x, player.y});
                  const Value d = bi::angle_difference({self.direction, bearing});
                  self.direction = self.direction - bi::min({bi::sign(d) * turn, bi::abs(d)});
                  self[v::lastdir] = self.direction;
              } else {
                  self.direction = self[v::lastdir];
              }
          }
    L(2); if (self.hspeed > 0) self.image_index = 0;
          else if (self.hspeed < 0) self.image_index = 1;
    L(3); LeaveLauncher(self);
    L(4); RemoveOutsideView(self, margin);
}

// Turned to its way of flight, unmirrored.
inline void HomingDraw(txl::Instance self, const Value& picture, double drop) {
    L(1); bi::draw_sprite_ext({picture, -1, bi::round(self.x), bi::round(self.y) + drop, 1, 1, self.direction, kWhite, 1});
}

// ---- Launchers ----

enum class Aim { Retry, Level, Left, Right };

// The firing checks, in order: a player, not over the launcher or within 32 pixels of its sides,
// the launcher's limit of live projectiles not reached; then the side the player is on. A player
// level with x gets no shot and no new check.
inline Aim AimAt(txl::Instance self, const Value& target, bool atLimit) {
    L(1); if (!bi::instance_exists(target).Truthy()) return Aim::Retry;
    L(2); const Value px = txl::Of(target).x;
          if (px > self.bbox_left - kTooNear && px < self.bbox_right + kTooNear) return Aim::Retry;
    L(3); if (atLimit) return Aim::Retry;
    L(4); if (px < self.x) return Aim::Left;
          if (px > self.x) return Aim::Right;
          return Aim::Level;
}

// The column just outside the box on the side of the shot.
inline Value MuzzleColumn(txl::Instance self, Aim aim) {
    return aim == Aim::Left ? self.bbox_left - 1 : self.bbox_right + 1;
}

// The firing checks for the first player, then the muzzle test on its side (the other side is
// not tried): the side to shoot, or none. A refusal has asked for the check again next step.
template <class MuzzleBlocked>
inline Aim ClearShot(txl::Instance self, const Value& target, bool atLimit, MuzzleBlocked blocked) {
    const Aim aim = AimAt(self, target, atLimit);
    if (aim == Aim::Level) return aim;
    if (aim == Aim::Retry || blocked(MuzzleColumn(self, aim))) {
        self.alarm[0] = 1;
        return Aim::Retry;
    }
    return aim;
}
inline bool Shoots(Aim aim) { return aim == Aim::Left || aim == Aim::Right; }
inline double Way(Aim aim) { return aim == Aim::Left ? -1 : 1; }

// The giant-bullet blasters' barrel: swelling by 0.014 a step to 1.2 after a shot, then back to 1.
inline void Pulse(txl::Instance self) {
    L(1); if (self[v::ready] == 1) {
              self[v::scale] += 0.014;
              if (self[v::scale] > 1.2) {
                  self[v::scale] = 1.2;
                  self[v::ready] = 2;
              }
          } else if (self[v::ready] == 2) {
              self[v::scale] -= 0.014;
              if (self[v::scale] < 1) {
                  self[v::scale] = 1;
                  self[v::ready] = 0;
              }
          }
}

// The bullet blasters' head surfaces, the distorted head and its distortion map, go with the blaster
// (destroyed, or at its room's end).
inline void FreeHeadSurfaces(txl::Instance self) {
    for (const txl::VariableName* surface : {&v::surf, &v::surface_distort}) {
        if (bi::surface_exists(self[*surface]).Truthy()) bi::surface_free(self[*surface]);
        self[*surface] = -1;
    }
}

// The homing launchers forget their projectile once it is gone.
inline void WatchProjectile(txl::Instance self) {
    L(1); if (!bi::instance_exists(self[v::mybullet]).Truthy()) self[v::mybullet] = enemies::kNoone;
}
}  // namespace launchers
