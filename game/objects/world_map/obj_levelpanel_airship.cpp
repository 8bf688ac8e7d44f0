// The airship on the map: a fortress panel that drifts back and forth and bobs above its spot
// (only its drawing moves) and is blown up into a wreck on the ground once its level is beaten.
#include "Fortress_Panels.h"
#include "Names.h"
#include "Facade.h"

using namespace world_map;

namespace {
constexpr int kAirshipSprite = 9822, kShadowSprite = 9824;
constexpr double kDrift = 0.375, kPush = 0.05, kTurnAt = 14;
}  // namespace

TXL_EVENT(obj_levelpanel_airship, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::paneltype] = 1;
    L(3); self.image_speed = 0.2;
    FortressCreate(self);
    L(6); self[v::xsp] = 0;
          self[v::xoffset] = 0;
          self[v::yoffset] = 0;
          self[v::timer] = 0;
          self[v::xscale] = 1;
}

TXL_EVENT(obj_levelpanel_airship, Alarm_2) { FortressBlowUp(self, kAirshipWreckSprite, self.x, self.y); }

TXL_EVENT(obj_levelpanel_airship, Alarm_3) { L(1); self.sprite_index = kAirshipWreckSprite; }

// It holds still under a player come back from its level.
TXL_EVENT(obj_levelpanel_airship, Step_0) {
    L(1); if (!(self[v::beaten] == 0)) return;
    L(2); if (!(bi::instance_place({self.x, self.y, obj::obj_mapplayer}) == kNoone) && G[v::clear] > 0) return;
    L(3); self[v::xsp] += kPush * self[v::xscale];
          self[v::xoffset] += self[v::xsp];
          if (self[v::xsp] > kDrift)
              self[v::xsp] = kDrift;
          else if (self[v::xsp] < -kDrift)
              self[v::xsp] = -kDrift;
          self[v::yoffset] = bi::sin(self[v::timer] * 0.1) * 2;
          self[v::timer] += 1;
          if (self[v::xoffset] > kTurnAt)
              self[v::xscale] = -1;
          else if (self[v::xoffset] < -kTurnAt)
              self[v::xscale] = 1;
}

// Flying: the ship lifted and bobbing with its shadow on the ground under the drift; a wreck
// lies on the ground at the drift it stopped at.
TXL_EVENT(obj_levelpanel_airship, Draw_0) {
    L(1); if (self.sprite_index == kAirshipSprite) {
              bi::draw_sprite_ext({self.sprite_index, self.image_index, self.x + self[v::xoffset], self.y + self[v::yoffset] - 14,
                                   self[v::xscale], 1, 0, 0xFFFFFF, 1});
              bi::draw_sprite_ext({kShadowSprite, self.image_index, self.x + self[v::xoffset] - 8, self.y - 4, 1, 1, 0, 0xFFFFFF, 1});
    L(2); } else {
              bi::draw_sprite_ext({kAirshipWreckSprite, self.image_index, self.x + self[v::xoffset], self.y, self[v::xscale], 1, 0,
                                   0xFFFFFF, 1});
          }
}
