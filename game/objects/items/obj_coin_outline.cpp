// A coin outline: the player passes through it, and 30 steps later it fills in, as a coin, or as a
// brick while the Q-switch runs then (the switch at the touch does not matter).
#include "Coins_Shared.h"
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kFillIn = 30;

// A room without a level controller has no switch running.
bool SwitchOn() {
    return bi::instance_exists(obj::obj_levelcontrol).Truthy() &&
           txl::Of(Value(obj::obj_levelcontrol))[v::switchon] != 0;
}
}  // namespace

TXL_EVENT(obj_coin_outline, Create_0) { L(1); self.image_speed = 0.15; }

TXL_EVENT(obj_coin_outline, Alarm_0) {
    L(1); if (!SwitchOn()) {
              Play(kCoinSound);
              const Value coin = scr::instance_create({self.x, self.y, obj::obj_coin});
              txl::Of(coin).image_index = self.image_index;
          } else {
    L(2);     const Value brick = scr::instance_create({self.x, self.y, obj::obj_brick});
              txl::Of(brick).image_index = self.image_index;
          }
    L(3); bi::instance_destroy();
}

TXL_COLLISION(obj_coin_outline, obj_playerparent) {
    L(1); if (!Value(self.visible).Truthy()) return;
    L(2); self.visible = false;
          self.alarm[0] = kFillIn;
}
