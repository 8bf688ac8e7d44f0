// The 1-up: it walks as the mushroom does and gives one extra life with the collection ring.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kOneLife = 9;
}  // namespace

TXL_COLLISION(obj_1up, obj_playerparent) {
    L(1); const Value pop = scr::instance_create({self.x - 8, self.y, obj::obj_score});
          TXL_WITH(pop) bi::event_user(kOneLife);
    L(2); scr::instance_create({self.x, self.y + 8, obj::obj_ring});
    L(3); bi::instance_destroy();
}
