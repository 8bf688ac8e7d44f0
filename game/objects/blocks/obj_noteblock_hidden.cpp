// The hidden note block: unseen until a player jumps into it from below, when a note block takes
// its place, bumping up, with the item it held.
#include "Note_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_noteblock_hidden, Create_0) { L(1); self[v::sprout] = 0; }

TXL_COLLISION(obj_noteblock_hidden, obj_modparent) { L(1); TakeItem(self, other); }

// Only a player moving up whose top lay below the block one step ago.
TXL_COLLISION(obj_noteblock_hidden, obj_playerparent) {
    L(1); if (!(other.vspeed < 0 && other.bbox_top > self.bbox_bottom + other.vspeed)) return;
    L(2); const Value block = scr::instance_create({self.x, self.y, obj::obj_noteblock});
          const Value sprout = self[v::sprout];
          TXL_WITH(block) {
              self[v::ready] = 1;
              self.vspeed = kBumpSpeed;
              self.alarm[0] = kShortBump;
              self[v::sprout] = sprout;
              bi::event_user(kHitReaction);
          }
    L(3); bi::instance_destroy();
}
