// The character blocks: solid, through the solid they keep in `mysolid`, exactly while the
// character they belong to is played; filled picture (frame 0) then, the outline (frame 1) else.
#pragma once

#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace blocks {
inline void CharacterCreate(txl::Instance self, int character) {
    self.image_speed = 0;
    if (G[v::player] == character) {
        self[v::mysolid] = scr::instance_create({self.x, self.y, obj::obj_solid});
        self.image_index = 0;
    } else {
        self[v::mysolid] = kNoone;
        self.image_index = 1;
    }
}

// A solid is made only while there is none, whatever stands in the block.
inline void CharacterStep(txl::Instance self, int character) {
    if (G[v::player] == character) {
        self.image_index = 0;
        if (self[v::mysolid] == kNoone) self[v::mysolid] = scr::instance_create({self.x, self.y, obj::obj_solid});
    } else {
        self.image_index = 1;
        if (self[v::mysolid] != kNoone) {
            TXL_WITH(self[v::mysolid]) bi::instance_destroy();
            self[v::mysolid] = kNoone;
        }
    }
}
}  // namespace blocks
