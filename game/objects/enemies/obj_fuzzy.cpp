// The fuzzy on a line guide: still for two steps, then off along its rail toward the player's
// side, moved by the line-guide follower alone. Its contact and its hits are the enemy parent's.
#include "Enemies_Shared.h"
#include "../platforms/Platforms_Shared.h"

TXL_EVENT(obj_fuzzy, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 3;
          self[v::stomp] = 2;
          self[v::edible] = 2;
    L(3); self.image_speed = 0.2;
    L(4); self.alarm[10] = 2;
    L(5); self[v::state] = "IDLE";
          self[v::spd] = 1.5;
    L(6); platforms::ProbeOffsets(self);
    L(7); self[v::step] = 0;
          self[v::direct] = 270;
          self[v::ready] = 0;
}

// The follower arms it 8 steps after each pixel: then a fall may hook back onto a line.
TXL_EVENT(obj_fuzzy, Alarm_0) { L(1); self[v::ready] = 1; }

// Left with no player or one to its left; right with the player at its x or beyond.
TXL_EVENT(obj_fuzzy, Alarm_10) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy() || txl::Of(obj::obj_playerparent).x < self.x) {
              self[v::direct] = 180;
          } else {
    L(2);     self[v::direct] = 0;
          }
    L(3); self[v::state] = "IN_LINE";
}

// Not the parent's Step: no gravity, no walls, no landing.
TXL_EVENT(obj_fuzzy, Step_0) { L(1); platforms::LineGuideFollower(self); }
