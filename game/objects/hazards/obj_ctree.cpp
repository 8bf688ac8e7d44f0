// A palm tree: a player's touch drops a coconut from the tree 20 steps later, unless a coconut is
// already falling somewhere in the room.
#include "Hazards_Shared.h"

using namespace hazards;

namespace {
constexpr int kDropDelay = 20;
}  // namespace

TXL_EVENT(obj_ctree, Create_0) { L(1); self[v::shoot] = false; }

// The coconut starts at rest at the tree's origin, just in front of it.
TXL_EVENT(obj_ctree, Alarm_0) {
    L(1); bi::instance_create_depth({self.x, self.y, self.depth - 1, obj::obj_coconut});
    L(2); self[v::shoot] = false;
}

// Touches while a drop is armed change nothing: the delay never starts again.
TXL_COLLISION(obj_ctree, obj_playerparent) {
    L(1); if (bi::instance_exists(obj::obj_coconut).Truthy()) return;
    L(2); if (self[v::shoot] == false) {
              self[v::shoot] = true;
              self.alarm[0] = kDropDelay;
          }
}
