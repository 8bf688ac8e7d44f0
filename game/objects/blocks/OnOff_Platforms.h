// The ON/OFF platforms: walkable only through the solid they keep in `mysolid`; passable, they
// loop their passable frames (1 on) and never show the solid look (frame 0).
#pragma once

#include "Names.h"
#include "Facade.h"

namespace blocks {
inline void BecomeSolid(txl::Instance self) {
    self[v::mysolid] = scr::instance_create({self.x, self.y, obj::obj_solid});
    self.image_speed = 0;
    self.image_index = 0;
}

inline void Passable(txl::Instance self) {
    self.image_speed = 0.1;
    self.image_index = 1;
}

inline void BecomePassable(txl::Instance self) {
    TXL_WITH(self[v::mysolid]) bi::instance_destroy();
    Passable(self);
}

// Solid in the state it belongs to (blue: on, red: off).
inline void PlatformCreate(txl::Instance self, int solidState) {
    if (G[v::onoff_block] == solidState) BecomeSolid(self);
    else Passable(self);
}
}  // namespace blocks
