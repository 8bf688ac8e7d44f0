// What the castle and the airship share: a level panel that is always shown and, once its level
// is beaten, is blown up on the map and stays a ruin on every later visit.
#pragma once

#include "World_Map_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace world_map {
constexpr int kCastleRuinSprite = 9821, kAirshipWreckSprite = 9823;

// After the panel's own Create: shown whatever the store says; a stored 2 is a ruin from the
// first step, frozen.
inline void FortressCreate(txl::Instance self) {
    L(4); self.image_alpha = 1;
    L(5); if (!RevealTest(self)) return;
          self.image_alpha = 1;
          if (bi::ds_map_find_value({G[v::worldmap], self.id}) == 2) {
              self.alarm[3] = 1;
              self.image_speed = 0;
              self[v::beaten] = 2;
          }
}

// The blow-up: the crash, the ruin, one big puff in front, the map player free a second later.
inline void FortressBlowUp(txl::Instance self, int ruin, const Value& puffX, const Value& puffY) {
    L(1); Play(kCrashSound);
    L(2); self.sprite_index = ruin;
          self[v::beaten] = 2;
    L(3); const Value puff = scr::instance_create({puffX, puffY, obj::obj_smoke});
          txl::Of(puff).sprite_index = kBigPuffSprite;
          txl::Of(puff).depth = self.depth - 1;
    L(4); TXL_WITH(Value(obj::obj_mapplayer)) self.alarm[1] = 60;
}
}  // namespace world_map
