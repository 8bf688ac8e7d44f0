// What the POW blocks share: setting off a blast, the flash first and then the blast that kills.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace items {
// The flash keeps its own sprite unless a look is given.
inline void SetOffBlast(const Value& x, const Value& y, const Value& look = Value()) {
    const Value flash = scr::instance_create({x, y, obj::obj_powblock_active});
    if (!look.IsUndefined()) txl::Of(flash).sprite_index = look;
    scr::instance_create({x, y, obj::obj_powblock_killer});
}
}  // namespace items
