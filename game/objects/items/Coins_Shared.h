// What the coins share: the purse and the counters a collection raises, and the looks and sound
// the data file names.
#pragma once

#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace items {
inline constexpr const char* kBigCoinSound = "snd_coin_big";
inline constexpr const char* kPCoinSprite = "spr_coin_p";
inline constexpr const char* kPBlockCoinSprite = "spr_blockcoin_p";

// Coins the player takes count for the visit (the controller) and for the room's warps too.
inline void CountCoins(txl::Instance self, double n) {
    TXL_WITH(Value(obj::obj_controller)) self[v::coins] += n;
    TXL_WITH(Value(obj::obj_warpparent)) self[v::coins] += n;
    G[v::coins] += n;
}

inline void Sparkle(const Value& x, const Value& y) { scr::instance_create({x, y, obj::obj_sparkle}); }

// A score pop-up of the given kind (its user event).
inline void Pop(txl::Instance self, const Value& x, const Value& y, const Value& kind) {
    const Value pop = scr::instance_create({x, y, obj::obj_score});
    TXL_WITH(pop) bi::event_user(kind);
}
}  // namespace items
