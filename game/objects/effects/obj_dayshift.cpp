// A time-of-day zone of the world map: when the map player walks into its circle it works out
// its phase once, nearer midnight the nearer the rim, and sets every day/night object's `h` to it
// until one step after the player has left.
#include "Effects_Shared.h"

using namespace effects;

TXL_EVENT(obj_dayshift, Create_0) {
    L(1); self[v::radius] = 128;
    L(2); self[v::mix] = 0.5;
    L(3); self[v::wait] = false;
    L(4); self[v::maxim] = 1;
}

TXL_EVENT(obj_dayshift, Alarm_0) { L(1); self[v::wait] = true; }

TXL_EVENT(obj_dayshift, Step_0) {
    L(1); const Value p = bi::collision_circle({self.x, self.y, self[v::radius], obj::obj_mapplayer, true, false});
          const bool inside = bi::instance_exists(p).Truthy();
    L(2); if (inside) {
              if (self[v::wait] == true) {
                  self[v::wait] = false;
                  // The rim lies at radius, the reference length is the square's diagonal; a zone
                  // of no size has none and counts as entered at its centre.
                  const Value half = self[v::radius] / 2;
                  const Value d = bi::point_distance({self.x, self.y, txl::Of(p).x, txl::Of(p).y});
                  const Value span = bi::point_distance({self.x - half, self.y - half, self.x + half, self.y + half});
                  self[v::mix] = span.Real() > 0 ? 1 - 0.225 * d / span : Value(1);
                  self[v::mix] = bi::min({self[v::maxim], bi::max({0.5, self[v::mix]})});
              }
          }
    L(3); if (!inside && self[v::wait] == false) self.alarm[0] = 1;
    L(4); if (self[v::wait] == false && bi::instance_exists(obj::obj_day_night).Truthy()) {
              TXL_WITH(Value(obj::obj_day_night)) self[v::h] = other[v::mix];
          }
}

// Drawn as nothing, not even a sprite.
TXL_EVENT(obj_dayshift, Draw_0) {}
