// What the water enemies share: the flop of a fish on land, the surface line of the leaping fish,
// and the respawner a chasing fish leaves behind.
#pragma once

#include "../walkers/Walkers_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace fish {
using walkers::kNoone;
using walkers::kWhite;

constexpr int kSwimSprite = 353, kFlopSprite = 352, kFishCorpse = 351, kDropletSprite = 1313;
constexpr int kLeapSplash = 1366, kLandSplash = 1368;
constexpr double kSwimSpeed = 0.5, kPatrol = 32, kSwimAnimation = 0.125;
// The surface line lies this far above the water area's y; a falling fish is held to it.
constexpr double kSurfaceRise = 4, kFallLimit = 4;

// The fish flags the swimming kinds set after the parents' Create.
inline void SwimmerFlags(txl::Instance self) {
    self[v::vulnerable] = 0;
    self[v::stomp] = 2;
    self[v::edible] = 0;
    self[v::xscale] = 1;
    self.image_speed = kSwimAnimation;
    self[v::prevswim] = 0;
    self[v::deathsprite] = kFishCorpse;
    self[v::flopdir] = 1;
}

// The leaping fish's flags in place of the parent's Create: they can be stomped, and their
// start-up speed comes two steps after creation.
inline void LeaperFlags(txl::Instance self) {
    self[v::vulnerable] = 0;
    self[v::stomp] = 0;
    self[v::edible] = 0;
    self[v::xscale] = 1;
    self[v::jumping] = 0;
    self.image_speed = kSwimAnimation;
    self.alarm[10] = 2;
    self[v::stompsprite] = kFishCorpse;
    self[v::deathsprite] = kFishCorpse;
    self[v::angle] = 0;
}

// The first instance of the object over the rectangle, the caller left in.
inline Value Meets(const Value& x1, const Value& y1, const Value& x2, const Value& y2, int32_t object,
                   bool precise = false) {
    return bi::collision_rectangle({x1, y1, x2, y2, object, precise, false});
}

// Out of water: the frozen sprite, and a hop in a random direction with a droplet each time it stands.
inline void FlopOnLand(txl::Instance self) {
    L(1); self[v::prevswim] = 0;
          self.sprite_index = kFlopSprite;
          self.image_speed = 0;
    L(2); if (self.gravity == 0) {
              self.image_index = Value(self.image_index).Truthy() ? 0 : 1;
              self[v::flopdir] = bi::choose({1, -1});
              self.hspeed = bi::sign(self[v::flopdir]);
              const Value drop = scr::instance_create({self.x, self.y + 8, obj::obj_smoke});
              txl::Instance droplet = txl::Of(drop);
              droplet.sprite_index = kDropletSprite;
              droplet.image_speed = 0.15;
              droplet.image_index = 2;
              droplet.gravity = 0.25;
              self.vspeed = -2;
          }
    L(3); self[v::xscale] = self[v::flopdir];
}

// The falling limit, then the water area over the whole box; true when the fish falls through the
// surface line (4 above the area's y), so that it is put back on it.
inline bool MeetsSurface(txl::Instance self) {
    self[v::water] = bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom,
                                              obj::obj_swim, false, false});
    const Value water = self[v::water];
    return water.Truthy() && self.y > txl::Of(water).y - kSurfaceRise && self.vspeed > 0;
}
inline void CapFall(txl::Instance self) {
    if (self.vspeed > kFallLimit) self.vspeed = kFallLimit;
}
inline Value SurfaceLine(txl::Instance self) { return txl::Of(self[v::water]).y - kSurfaceRise; }

inline void Splash(txl::Instance self, const Value& y, int sprite) {
    const Value splash = scr::instance_create({self.x, y, obj::obj_smoke});
    txl::Instance smoke = txl::Of(splash);
    smoke.sprite_index = sprite;
    smoke.image_speed = 0.3;
}

inline void FaceBySpeed(txl::Instance self) {
    if (self.hspeed > 0) self[v::xscale] = 1;
    else if (self.hspeed < 0) self[v::xscale] = -1;
}

// Nose up 30 degrees on the side of travel, levelling by 1.5 a step, while `tilting`.
inline void Tilt(txl::Instance self, bool tilting) {
    if (tilting) {
        self.image_angle = (30 - self[v::angle]) * bi::sign(self[v::xscale]);
        self[v::angle] = self[v::angle] + 1.5;
    } else {
        self[v::angle] = 0;
        self.image_angle = 0;
    }
}

// Destroyed: a respawner at the death x and the creation height, marked by the kind's sprite.
inline void LeaveRespawner(txl::Instance self, int sprite) {
    L(1); const Value tick = scr::instance_create({self.x, self.ystart, obj::obj_enemy_tick});
          txl::Of(tick).sprite_index = sprite;
}

// -S with no player or the player to the left, else +S; only a fish still at rest.
inline void StartSpeed(txl::Instance self, double speed) {
    if (self.hspeed == 0)
        self.hspeed = (!bi::instance_exists(obj::obj_playerparent).Truthy() || txl::Of(obj::obj_playerparent).x < self.x)
                          ? -speed : speed;
}
}  // namespace fish
