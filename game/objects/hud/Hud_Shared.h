// What the HUD family's objects share: the colours, the alignments and the star-coin records.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace hud {
constexpr int kWhite = 16777215, kRed = 255, kBlack = 0;
constexpr int kAlignLeft = 0, kAlignCentre = 1, kAlignTop = 0, kAlignMiddle = 1;
constexpr int kViewX = 0, kViewY = 1, kViewWidth = 2;
constexpr int kHudTypeSpriteOnly = 4;

// A record of the star-coin maps, a missing key (undefined) or any other non-number included,
// counts as not collected.
inline bool IsCollected(const Value& record) { return bi::is_numeric(record).Truthy() && record > 0; }
inline Value CountOf(const Value& record) { return bi::is_numeric(record).Truthy() ? record : Value(0); }
// The level's number of star coins: a level past the table is the runtime's index error.
inline Value StarCoinCount() { return bi::array_get({G[v::maxscoin], G[v::level]}); }
inline Value StarCoinRecord(int slot) { return bi::ds_map_find_value({G[v::sc][slot], G[v::level]}); }
}  // namespace hud
