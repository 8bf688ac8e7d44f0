// Opens a hidden path: from the cell it was made on it walks the pieces as the map player does,
// a pixel a step and ticking every 8 steps, reveals and records every piece it touches, and at
// the next stop point reveals and records the node there, frees the map player, saves with
// autosave on and goes.
#include "World_Map_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace world_map;

TXL_EVENT(obj_mapopener, Create_0) {
    L(1); self[v::spd] = 1;
          self[v::xorig] = kFoot;
          self[v::yorig] = kFoot;
          self[v::step] = 0;
          self[v::direct] = 270;
          self.alarm[0] = 1;
}

TXL_EVENT(obj_mapopener, Alarm_0) {
    L(1); Play(kTickSound);
    L(2); self.alarm[0] = 8;
}

TXL_EVENT(obj_mapopener, Step_0) {
    L(1); self[v::step] += self[v::spd];
    while (self[v::step] >= 1) {
        L(2); WalkPixel(self);
        L(3); if (Arrived(self)) {
                  bi::audio_stop_sound(kTickSound);
                  Play(kOpenedSound);
                  self[v::panel] = AtFoot(self, 0, 0, obj::obj_levelpanel, false);
                  const Value panel = self[v::panel];
                  // A destroyed fortress or a pressed palace keeps its 2: stored 1 it would stand
                  // again on the next visit.
                  if (!(panel == kNoone)) {
                      txl::Of(panel).image_alpha = 1;
                      if (!(bi::ds_map_find_value({G[v::worldmap], panel}) == 2))
                          bi::ds_map_replace({G[v::worldmap], panel, 1});
                  }
                  TXL_WITH(Value(obj::obj_mapplayer)) self[v::status] = "IDLE";
                  // The clear's save came before this path was revealed: written again, the slot
                  // holds the path the clear earned.
                  if (Value(G[v::autosave]).Truthy()) scr::save(G[v::file]);
                  bi::instance_destroy();
              }
        L(4); self[v::step] -= 1;
    }
}

// Every step of overlap, hidden or not.
TXL_COLLISION(obj_mapopener, obj_pathparent) {
    L(1); TXL_WITH(other) {
              bi::ds_map_replace({G[v::worldmap], self.id, 1});
              if (self.image_alpha == 0) self.image_alpha = 1;
          }
}
