// The parent of enemies with a platform on their backs: the child makes the top (a moving one-way
// platform); this keeps it one pixel above the enemy's box, carries its rider and ends with it.
#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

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
    L(5); const Value t = top.bbox_top;
          Value rider = bi::collision_rectangle({self.bbox_left, t - 5, self.bbox_right, t + 4, obj::obj_playerparent,
                                                 false, false});
          if (!rider.Truthy()) return;
    L(6); CarryOnTop(self, rider, t, false);
}

TXL_EVENT(obj_solidenemyparent, Destroy_0) {
    L(1); TXL_WITH(self[v::mytop]) bi::instance_destroy();
}
