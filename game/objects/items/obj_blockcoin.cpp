// The coin that jumps out of a block: counted the moment it appears, it flies up and vanishes on
// its way down with a 10-point pop-up and a sparkle.
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kTenPoints = 0;
}

TXL_EVENT(obj_blockcoin, Create_0) {
    L(1); Play(kCoinSound);
    L(2); TXL_WITH(Value(obj::obj_controller)) self[v::coins] += 1;
    L(3); TXL_WITH(Value(obj::obj_warpparent)) self[v::coins] += 1;
    L(4); G[v::coins] += 1;
    L(5); G[v::totalcoins] += 1;
    L(6); self.vspeed = -3.5;
          self.gravity = 0.2;
          self.image_speed = 0.3;
}

// Gone before it falls back to where it came from.
TXL_EVENT(obj_blockcoin, Step_0) {
    L(1); if (!(self.vspeed > 0 && self.y > self.ystart - 8)) return;
    L(2); const Value pop = scr::instance_create({self.x - 8, self.y, obj::obj_score});
          TXL_WITH(pop) bi::event_user(kTenPoints);
    L(3); scr::instance_create({self.x, self.y + 8, obj::obj_sparkle});
    L(4); bi::instance_destroy();
}
