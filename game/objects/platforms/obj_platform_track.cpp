// A track platform: it sets off by itself two steps after it is made, runs at speed 1 the way the
// marker under it points, waits at end markers and stands while the switch holds it.
#include "Platforms_Shared.h"
#include "Tracks_Shared.h"

using namespace platforms;

// Made while the switch holds the platforms, it never schedules its start.
TXL_EVENT(obj_platform_track, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
          self[v::prevspd] = 0;
          self[v::prevmotion] = 0;
    L(2); if (G[v::onoff_block] == 0) self.alarm[10] = 2;
}

// The parent's carrying and steering, then the switch.
TXL_EVENT(obj_platform_track, Step_2) {
    L(1); bi::event_inherited();
    L(3); TrackSwitch(self);
}

// Without a marker the direction stays: to the right on a platform that never turned.
TXL_EVENT(obj_platform_track, Alarm_10) {
    L(1); if (G[v::onoff_block] != 0) {
              self.alarm[10] = 1;
              return;
          }
    L(2); self.speed = 1;
    L(3); if (const double d = TrackMarkerDirection(self); d >= 0) self.direction = d;
}

TXL_COLLISION(obj_platform_track, obj_endmarker) { L(1); TrackEndMarker(self); }
