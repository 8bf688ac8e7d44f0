// The 3-up moon: three extra lives, once until the game state is reset (the moons taken are kept
// by the placed instance's id).
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kThreeLives = 11;
}  // namespace

TXL_EVENT(obj_3upmoon, Create_0) {
    L(1); self.image_speed = 0.15;
          if (bi::ds_map_exists({G[v::moons], self.id}).Truthy()) bi::instance_destroy();
}

TXL_COLLISION(obj_3upmoon, obj_playerparent) {
    L(1); scr::instance_create({self.x + 8, self.y + 8, obj::obj_sparkle});
    L(2); const Value pop = scr::instance_create({self.x, self.y, obj::obj_score});
          TXL_WITH(pop) bi::event_user(kThreeLives);
    L(3); bi::ds_map_add({G[v::moons], self.id, 1});
    L(4); bi::instance_destroy();
}
