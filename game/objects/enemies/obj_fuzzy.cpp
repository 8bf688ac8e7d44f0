// The fuzzy on a line guide: still for two steps, then off along its rail toward the player's
// side, moved by the line-guide follower alone. Its contact and its hits are the enemy parent's.
#include "Line_Enemies_Shared.h"

using namespace enemies;

TXL_EVENT(obj_fuzzy, Create_0) {
    L(1); bi::event_inherited();
    L(2); LineEnemyFlags(self);
    L(3); self.image_speed = 0.2;
    L(4); self.alarm[10] = 2;
    L(5); LineRiderStart(self, "IDLE");  // heading down until alarm 10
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
