// A warp pipe on the map: a node that moves the player to another spot of the same map instead
// of starting a level; always shown. Its choice and its drawing are the panel's.
#include "World_Map_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace world_map;

TXL_EVENT(obj_levelpipe, Create_0) {
    L(1); self[v::levelname] = "WARP PIPE";
          self[v::target_id] = kNoone;
          self[v::levelid] = -1;
          self[v::character_lock] = -1;
          self.image_speed = 0.15;
          self[v::beaten] = 0;
          self.image_alpha = 1;
    L(2); RevealTest(self);
}

// The warp: back into the map with every hidden side opened around the destination. A pipe whose
// destination names no instance has nowhere to send the player: no warp, and the player, locked
// since the choice, may move on.
TXL_EVENT(obj_levelpipe, Alarm_1) {
    L(1); if (!bi::instance_exists(self[v::target_id]).Truthy()) {
              TXL_WITH(Value(obj::obj_mapplayer)) self[v::is_ready] = 0;
              return;
          }
          G[v::clear] = 4;
    L(2); const txl::Instance target = txl::Of(self[v::target_id]);
          bi::ds_map_replace({G[v::worldmap], "playerx", target.x});
          bi::ds_map_replace({G[v::worldmap], "playery", target.y});
    L(3); bi::room_goto(G[v::maproom]);
}

TXL_EVENT(obj_levelpipe, Other_10) { L(1); bi::event_inherited(); }

TXL_EVENT(obj_levelpipe, Draw_0) { L(1); bi::event_inherited(); }
