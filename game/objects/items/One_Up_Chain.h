// The hidden 1-up chain: four triggers touched in order. Each fires once, and only after the one
// before it; a trigger whose predecessor has no instance never fires.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace items {
inline bool Fired(int32_t trigger) {
    return bi::instance_exists(trigger).Truthy() && txl::Of(Value(trigger))[v::ready] == 1;
}

// The first link, or a later one once the one before it has fired: true when this one fires now.
inline bool FireLink(txl::Instance self, int32_t before) {
    if (self[v::ready] != 0 || (before >= 0 && !Fired(before))) return false;
    self[v::ready] = 1;
    return true;
}
}  // namespace items
