// What the fence climbers share: the start by the placement's direction, the net-edge tests and the
// turn-over to the other face of the net, the ceiling and floor bounces and the corpse sprites.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace climbers {
// The crawling directions.
constexpr int kDown = 0, kRight = 1, kUp = 2, kLeft = 3;
// The faces are told by depth: in front of the net (stompable) and behind it (only a punch).
constexpr int kNearDepth = -1, kFarDepth = 11;
constexpr int kNearVulnerable = 0, kFarVulnerable = 100, kNearStomp = 0, kFarStomp = -1;
constexpr int kTurnSteps = 10;
constexpr int kHorizontalMove = 3;

struct Faces {
    int nearSprite, farSprite, turnSprite;
    double speed;
};
constexpr Faces kPlain{977, 970, 975, 0.5};
constexpr Faces kRed{974, 972, 973, 1};

// Off in the placement's direction; a climber made after its room started never gets this.
inline void Start(txl::Instance self, double speed) {
    L(1); if (self[v::ready] == kDown) self.vspeed = speed;
          else if (self[v::ready] == kRight) self.hspeed = speed;
          else if (self[v::ready] == kUp) self.vspeed = -speed;
          else if (self[v::ready] == kLeft) self.hspeed = -speed;
}

inline void CopyCorpseSprites(txl::Instance self) {
    self[v::deathsprite] = self.sprite_index;
    self[v::stompsprite] = self.sprite_index;
}

// Moving up under a solid it is pushed out below and turns down (a ceiling slope only turns it);
// moving down onto a one-way platform it turns up. Neither changes its direction code.
inline void Bounces(txl::Instance self) {
    const auto solidAbove = [&] {
        return bi::collision_rectangle({self.bbox_left, self.bbox_top - 1, self.bbox_right, self.bbox_top,
                                        obj::obj_solid, false, false}).Truthy();
    };
    L(1); if (self.vspeed < 0) {
              if (solidAbove() || bi::collision_rectangle({self.bbox_left, self.bbox_top - 1, self.bbox_right,
                                                           self.bbox_top, obj::obj_slopeparent_ceiling, true, false})
                                      .Truthy()) {
                  // A solid is finite, so the push ends; this bounds it for one as tall as any room.
                  for (int n = 0; n < (1 << 16) && solidAbove(); ++n) self.y += 1;
                  self.vspeed = -self.vspeed;
              }
    L(2); } else if (self.vspeed > 0) {
              if (bi::collision_rectangle({self.bbox_left, self.bbox_bottom, self.bbox_right, self.bbox_bottom,
                                           obj::obj_semisolid, false, false}).Truthy())
                  self.vspeed = -self.vspeed;
          }
}

// The net climbers' Step: at the net's bottom it turns back up; off the net it stops and turns
// over (no tests while it turns and for 10 steps after); then the sideways move, the corpse
// sprites and the bounces.
inline void NetStep(txl::Instance self, const Faces& f) {
    L(1); if (self[v::turnaround] == 0) {
              if (self.vspeed > 0 && !bi::place_meeting({self.x, self.y + 15, obj::obj_climb_net}).Truthy()) {
                  self.vspeed = -self.vspeed;
                  self[v::ready] = kUp;
              } else if (!bi::place_meeting({self.x, self.y, obj::obj_climb_net}).Truthy()) {
                  self.sprite_index = f.turnSprite;
                  self[v::turnaround] = 1;
                  self.image_speed = 0;
                  self.speed = 0;
                  self.alarm[0] = kTurnSteps;
                  self.image_index = (self[v::ready] == kDown || self[v::ready] == kLeft) ? 0 : 1;
              }
          }
    L(2); bi::event_user(kHorizontalMove);
    L(3); CopyCorpseSprites(self);
    L(4); Bounces(self);
}

// The turn-over done: the other face (a climber at any other depth keeps its own), back the other
// way, the edge tests 10 steps on.
inline void TurnOver(txl::Instance self, const Faces& f) {
    L(1); if (self.depth == kFarDepth) {
              self.sprite_index = f.nearSprite;
              self[v::vulnerable] = kNearVulnerable;
              self[v::stomp] = kNearStomp;
              self.depth = kNearDepth;
          } else if (self.depth == kNearDepth) {
              self.sprite_index = f.farSprite;
              self[v::vulnerable] = kFarVulnerable;
              self[v::stomp] = kFarStomp;
              self.depth = kFarDepth;
          }
    L(2); self.image_speed = 0.15;
    L(3); if (self[v::ready] == kUp) {
              self[v::ready] = kDown;
              self.vspeed = f.speed;
          } else if (self[v::ready] == kLeft) {
              self[v::ready] = kRight;
              self.hspeed = f.speed;
          } else if (self[v::ready] == kDown) {
              self[v::ready] = kUp;
              self.vspeed = -f.speed;
          } else if (self[v::ready] == kRight) {
              self[v::ready] = kLeft;
              self.hspeed = -f.speed;
          }
    L(4); self.alarm[1] = kTurnSteps;
}

// Off the climbing area at the point: that is, outside every climbable.
inline bool OffClimb(const Value& x, const Value& y) {
    return !bi::position_meeting({x, y, obj::obj_climb}).Truthy();
}
}  // namespace climbers
