// What the question blocks of this family share: the 1-up a block gave, remembered under the
// block's id across visits.
#pragma once

#include "Item_Sprites.h"
#include "Names.h"
#include "Facade.h"

namespace items {
// A 1-up taken: recorded as no longer there.
inline void RememberOneUpTaken(txl::Instance self) {
    if (self[v::retry] == true) self[v::retry] = false;
    if (bi::ds_map_exists({G[v::worldmap], self.id}).Truthy()) bi::ds_map_replace({G[v::worldmap], self.id, self[v::retry]});
    else bi::ds_map_add({G[v::worldmap], self.id, self[v::retry]});
}

// Whether the 1-up was taken on an earlier visit (read into `retry`).
inline bool OneUpTakenBefore(txl::Instance self) {
    if (bi::ds_map_exists({G[v::worldmap], self.id}).Truthy())
        self[v::retry] = bi::ds_map_find_value({G[v::worldmap], self.id});
    return self[v::retry] == false;
}
}  // namespace items
