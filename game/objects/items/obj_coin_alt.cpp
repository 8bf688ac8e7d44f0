// The loose coin: a coin with speed under the actor physics, thrown out by blasts, scatter blocks
// and enemies. It blinks from step 240 and is gone at 300 unless its creator disarmed the alarms.
#include "Coins_Shared.h"
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kBlinkFrom = 240, kGoneAt = 300, kTwoHundredPoints = 2;
}

TXL_EVENT(obj_coin_alt, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 0.2;
    L(3); self.alarm[0] = kBlinkFrom;
          self.alarm[1] = kGoneAt;
    L(4); self[v::nopoints] = false;
    L(5); self[v::swimming] = false;
}

TXL_EVENT(obj_coin_alt, Alarm_0) {
    L(1); self.visible = !Value(self.visible).Truthy();
    L(2); self.alarm[0] = 1;
}

TXL_EVENT(obj_coin_alt, Alarm_1) { L(1); bi::instance_destroy(); }

// A rising coin passes through a bumped block.
TXL_COLLISION(obj_coin_alt, obj_blockparent) {
    L(1); if (!(self.vspeed >= 0 && other.vspeed != 0)) return;
    L(2); scr::instance_create({self.x + 8, self.y + 8, obj::obj_blockcoin});
    L(3); bi::instance_destroy();
}

// Counted here, not through a block coin: the statistics' total does not see it.
TXL_COLLISION(obj_coin_alt, obj_playerparent) {
    L(1); Play(kCoinSound);
    L(2); CountCoins(self, 1);
    L(3); if (self[v::nopoints] == 1) txl::SetBuiltinGlobal(v::score, txl::BuiltinGlobal(v::score) + 10);
          else Pop(self, self.x - 8, self.y, kTwoHundredPoints);
    L(4); Sparkle(self.x, self.y + 8);
    L(5); bi::instance_destroy();
}
