// What the four switch palaces share: a node that is entered like a level panel and, once its
// level is cleared, plays its pressing sequence (eight bursts of shards, then a crash) and shows
// its switch pressed from then on. The colours differ only in name, shard frame and room.
#pragma once

#include "World_Map_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace world_map {
constexpr int kShardSprite = 9830, kShardSound = 1045;

struct Palace {
    const char* name;
    int shardFrame;
    int room;
};
constexpr Palace kYellowPalace{"YELLOW SWITCH PALACE", 0, 9800}, kGreenPalace{"Green Switch Palace", 1, 9801},
    kRedPalace{"RED SWITCH PALACE", 2, 9802}, kBluePalace{"BLUE SWITCH PALACE", 3, 9803};

inline void PalaceCreate(txl::Instance self, const Palace& palace) {
    L(1); self[v::levelname] = palace.name;
          self.image_speed = 0;
          self[v::eff] = 8;
          self[v::paneltype] = 2;
          self[v::beaten] = 0;
          self.image_alpha = 0;
          self[v::character_lock] = -1;
          self[v::levelid] = -1;
    L(2); if (!RevealTest(self)) return;
    L(3); self.image_alpha = 1;
          if (bi::ds_map_find_value({G[v::worldmap], self.id}) == 2) {
              self.image_speed = 0;
              self.image_index = 1;
              self[v::beaten] = 2;
          }
}

// Into the palace level, always from its start.
inline void PalaceEnter(txl::Instance self, const Palace& palace) {
    L(1); TXL_WITH(Value(obj::obj_mapplayer)) bi::event_user(0);
    L(2); G[v::checkpoint] = kNoone;
    L(3); bi::room_goto(palace.room);
}

// One step of the pressing: a burst of eight shards every 15 steps, the last step 90 after the
// eighth burst.
inline void PalacePress(txl::Instance self, const Palace& palace) {
    L(1); if (self[v::eff] == 0) {
              Play(kCrashSound);
              self.image_speed = 0;
              self.image_index = 1;
              self[v::beaten] = 2;
              const Value puff = scr::instance_create({self.x + 8, self.y + 8, obj::obj_smoke});
              txl::Of(puff).sprite_index = kBigPuffSprite;
              TXL_WITH(Value(obj::obj_mapplayer)) self.alarm[1] = 60;
    L(2); } else if (self[v::eff] > 0) {
              Play(kShardSound);
              for (int i = 0; i < 8; ++i) {
                  const Value shard = scr::instance_create({self.x + 8, self.y + 8, obj::obj_shard});
                  TXL_WITH(shard) {
                      self.sprite_index = kShardSprite;
                      self.image_speed = 0;
                      self.image_index = palace.shardFrame;
                      bi::motion_set({45 * i, 4});
                  }
              }
              self[v::eff] -= 1;
              self.alarm[2] = self[v::eff] > 0 ? 15 : 90;
          }
}
}  // namespace world_map
