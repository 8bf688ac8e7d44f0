// A level's node on the world map: hidden until its path is revealed, it holds its level's data
// (set by its placed creation code, so every decision on it waits for the first step) and sends
// the player into the level once chosen. Every other map node is its child.
#include "World_Map_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace world_map;

namespace {
constexpr int kDefaultTarget = 40;
constexpr int kSecured = 3;
}  // namespace

TXL_EVENT(obj_levelpanel, Create_0) {
    L(1); self[v::levelname] = "NO NAME SET!";
          self[v::normalexit] = -1;
          self[v::secretexit] = -1;
          self[v::secretexit_alt] = -1;
          self[v::target] = kDefaultTarget;
          self[v::levelid] = -1;
          self[v::character_lock] = -1;
          self.image_speed = 0.15;
          self[v::checkpoint] = kNoone;
          self.alarm[0] = 1;
          self[v::paneltype] = 0;
          self[v::beaten] = 0;
          self.image_alpha = 0;
          self.alarm[4] = 1;
    L(2); if (RevealTest(self)) self.image_alpha = 1;
}

// The pending checkpoint of the level just left moves into the panel the player stands on.
TXL_EVENT(obj_levelpanel, Alarm_0) {
    L(1); if (!(G[v::checkpoint] == kNoone) && bi::place_meeting({self.x + 8, self.y + 8, obj::obj_mapplayer}).Truthy()) {
    L(2);     self[v::checkpoint] = G[v::checkpoint];
              G[v::checkpoint] = kNoone;
          }
}

// The entry: from the checkpoint the panel holds, else from the level's first room.
TXL_EVENT(obj_levelpanel, Alarm_1) {
    L(1); if (self[v::checkpoint] == kNoone) {
              G[v::targetroom] = self[v::target];
          } else {
    L(2);     G[v::checkpoint] = self[v::checkpoint];
              self[v::checkpoint] = kNoone;
              G[v::targetroom] = G[v::checkpointroom];
          }
    L(3); TXL_WITH(Value(obj::obj_mapplayer)) bi::event_user(0);
    L(4); bi::room_goto(G[v::targetroom]);
}

// A ghost house shows before its path does, with its ghost.
TXL_EVENT(obj_levelpanel, Alarm_4) {
    L(1); if (self.sprite_index == kGhostHouseSprite) {
              self.image_alpha = 1;
              scr::instance_create({self.x + 8, self.y, obj::obj_mapboo});
          }
}

// Chosen: the unsecured star coins of a different level played before are lost.
TXL_EVENT(obj_levelpanel, Other_10) {
    L(1); if (!(G[v::level] == -1) && !(G[v::level] == self[v::levelid])) {
              const Value level = G[v::level];
              for (Value i = 0; i < G[v::maxscoin][level]; ++i) {
                  const Value slot = G[v::sc][i];
                  if (bi::ds_map_find_value({slot, level}) < kSecured) bi::ds_map_replace({slot, level, 0});
              }
          }
    L(2); G[v::level] = self[v::levelid];
}

TXL_EVENT(obj_levelpanel, Draw_0) { NodeDraw(self); }
