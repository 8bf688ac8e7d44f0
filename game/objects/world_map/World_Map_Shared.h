// What the world map's nodes, path pieces and player share: the foot point of a cell, the test
// that tells a node or piece it starts revealed, and the map's own assets.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace world_map {
constexpr int kNoone = -4;
// The foot point of a 16-pixel cell: the upper-left of its four centre pixels.
constexpr int kFoot = 7;
constexpr int kMountPalette = 7026;
constexpr int kPanelSprite = 9800, kGhostHouseSprite = 9801, kHotelSprite = 9802;
constexpr int kEntrySound = 9800, kPauseSound = 9801;
// The cover tiles of a map lie on its legacy tile layer at this depth.
constexpr int kCoverDepth = 14;

// A node or piece starts revealed when the store knows its id or a modifier lies under its box;
// one found through a modifier is written once, so later visits find it in the store.
inline bool RevealTest(txl::Instance self) {
    L(1); const Value worldmap = G[v::worldmap];
          const bool stored = bi::ds_map_exists({worldmap, self.id}).Truthy();
    L(2); const bool marked = !(bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom,
                                                         obj::obj_modifier, true, false}) == kNoone);
    L(3); if (!stored && !marked) return false;
    L(4); if (!stored) bi::ds_map_add({worldmap, self.id, 1});
    return true;
}

inline void Play(int sound) { scr::audio_stop_play_sound({sound, 0, false}); }
}  // namespace world_map
