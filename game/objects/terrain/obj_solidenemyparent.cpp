// The parent of enemies with a platform on their backs: the child makes the top (a moving one-way
// platform); this keeps it one pixel above the enemy's box, carries its rider and ends with it.
#include "Rider_Carry.h"

using namespace terrain;

TXL_EVENT(obj_solidenemyparent, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::mytop] = -4;
}

// The top is moved by writing its position, so its own End Step carries no one: the carry is
// here, over the enemy's width, with solid blocks as the only walls.
TXL_EVENT(obj_solidenemyparent, Step_2) {
    L(1); bi::event_inherited();
    L(2); if (!bi::instance_exists(self[v::mytop]).Truthy()) return;
    L(3); txl::Instance top = txl::Of(self[v::mytop]);
          top.x = self.x - 16;
    L(4); top.y = self.bbox_top - 1;
    L(5); RiderCarry(self, kEnemyTop, {self.bbox_left, top.bbox_top, self.bbox_right});
}

TXL_EVENT(obj_solidenemyparent, Destroy_0) {
    L(1); TXL_WITH(self[v::mytop]) bi::instance_destroy();
}
