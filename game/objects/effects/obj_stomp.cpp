// A stomp's hit area: two puffs of smoke drifting apart, and two steps for the enemies under its
// mask to react to it.
#include "Effects_Shared.h"

namespace {
constexpr int kStompSmoke = 1313;
constexpr int kSides[] = {2, -2};
}  // namespace

TXL_EVENT(obj_stomp, Create_0) {
    for (int side : kSides) {
        L(1); const Value smoke = scr::instance_create({self.x, self.y - 8, obj::obj_smoke});
              txl::Instance puff = txl::Of(smoke);
              puff.sprite_index = kStompSmoke;
              puff.hspeed = side;
    }
    L(2); self[v::hitcombo] = 0;
    L(3); self.alarm[0] = 2;
}

TXL_EVENT(obj_stomp, Alarm_0) { L(1); bi::instance_destroy(); }
