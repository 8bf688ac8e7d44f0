// What the main-road enemies share: the pipe plants' cycle bodies, their guarded contact, their
// kill puffs and their drawing.
#pragma once

#include "../walkers/Walkers_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace enemies {
using walkers::kNoone;
using walkers::kWhite;

constexpr int kPuffSprite = 1313, kExtraSmokeSprite = 670;
constexpr int kGrey = 8421504;
// How far a plant rises out of its pipe, and how long it stays out and in.
constexpr double kPlantRise = 32;
constexpr int kPlantOut = 60, kPlantIn = 60;
// A player closer than this, horizontally, keeps a plant in its pipe.
constexpr double kPlantNear = 32;

// The pipe plants' Create after the parent's: the enemy flags (`stomp` 2 a plain stomp does not
// defeat, 0 it does), a depth of 10 for the kinds that set one, the animation, the first look out.
inline void PlantCreate(txl::Instance self, double stomp = 2, bool deep = false) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = stomp;
          self[v::edible] = 0;
          if (deep) self.depth = 10;
          self.image_speed = 0.15;
          self.alarm[0] = 1;
}

// The first player within 32 pixels either way (32 itself is far enough); there must be one.
inline bool PlantPlayerNear(txl::Instance self) {
    const Value px = txl::Of(obj::obj_playerparent).x;
    return px > self.x - kPlantNear && px < self.x + kPlantNear;
}

// Alarm 0: no player, or the first one near: look again next step; else start the move out, up
// by default (`out` pixels a step down for a hanging plant, `reach` steps long). A plant that
// `appears` marks itself out from the start of the move.
inline void PlantEmergence(txl::Instance self, bool appears = false, double out = -1, double reach = kPlantRise) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) {
              self.alarm[0] = 1;
              return;
          }
    L(2); if (PlantPlayerNear(self)) {
              self.alarm[0] = 1;
              return;
          }
    L(3); self.vspeed = out;
          if (appears && self[v::appear] == false) self[v::appear] = true;
          self.alarm[1] = reach;
}

// The end of the move out and of the way back set the height outright: `reach` above the pipe,
// or below it for a hanging plant (a negative reach).
inline void PlantRiseEnd(txl::Instance self, double reach = kPlantRise) {
    L(1); self.vspeed = 0;
          self.y = self.ystart - reach;
}
inline void PlantSinkStart(txl::Instance self, double back = 1, double steps = kPlantRise) {
    L(1); self.vspeed = back;
          self.alarm[3] = steps;
}
inline void PlantSinkEnd(txl::Instance self) {
    L(1); self.vspeed = 0;
          self.y = self.ystart;
          self.alarm[0] = kPlantIn;
}

// Inside the pipe the plant is not there to touch; out of it, the enemy parent's rules hold.
inline void PlantContact(txl::Instance self) {
    L(1); if (self.y != self.ystart) bi::event_inherited();
}

// The extra cloud in front at the higher graphics levels, grey after fire.
inline void PlantExtraCloud(txl::Instance self, bool burnt) {
    if (G[v::graphiclevel] >= 2) {
        const Value cloud = bi::instance_create_depth({self.x, self.y, self.depth - 1, obj::obj_smoke});
        txl::Instance smoke = txl::Of(cloud);
        smoke.sprite_index = kExtraSmokeSprite;
        if (burnt) smoke.image_blend = kGrey;
    }
}

// Killed: the extra cloud, the puff (the kind's own sprite, if it has one), gone.
inline void PlantPuff(txl::Instance self, bool burnt, int puffSprite = kPuffSprite) {
    L(1); PlantExtraCloud(self, burnt);
    L(2); const Value puff = scr::instance_create({self.x, self.y, obj::obj_smoke});
          txl::Of(puff).sprite_index = puffSprite;
    L(3); bi::instance_destroy();
}

// At a whole-pixel x, y as it stands, facing by the enemy's xscale.
inline void PlantDraw(txl::Instance self) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), self.y, self[v::xscale], 1, 0, kWhite, 1});
}
}  // namespace enemies
