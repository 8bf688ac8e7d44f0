// The maps of the game-state globals, made anew by the resets (each entry of the world map, each
// new game, each return to the beginning): the map a global held goes first, or every reset would
// leave its maps behind for the rest of the game.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace game_state {
constexpr int kDsTypeMap = 1;

// A new empty map in place of `held`, which is freed when it is one (a first reset finds none).
// The new one is made first, so it never takes the number the global held a moment ago.
inline Value FreshMap(const Value& held) {
    const Value made = bi::ds_map_create();
    if (bi::is_numeric(held).Truthy() && bi::ds_exists({held, kDsTypeMap}).Truthy()) bi::ds_map_destroy(held);
    return made;
}

// Element k of a global array of maps, or undefined while the array is shorter (or none yet).
inline Value HeldAt(const txl::Member& array, int k) {
    if (!bi::is_array(array).Truthy() || bi::array_length(array) <= k) return Value();
    return array[k];
}
}  // namespace game_state
