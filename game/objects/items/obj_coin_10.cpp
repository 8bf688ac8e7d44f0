// The 10-coin: ten coins and 100 points at a touch; a block it overlaps takes it too, moving or
// not, without the visit's and the warps' counts.
#include "Coins_Shared.h"
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kHundredPoints = 1;
constexpr double kWorth = 10;

void Pay(txl::Instance self) {
    Sparkle(self.x + 8, self.y + 8);
    Pop(self, self.x, self.y, kHundredPoints);
    bi::instance_destroy();
}
}  // namespace

TXL_EVENT(obj_coin_10, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 0.15;
    L(3); self.y = self.y + 2;
}

TXL_COLLISION(obj_coin_10, obj_playerparent) {
    L(1); Play(AssetNamed(kBigCoinSound));
    L(2); CountCoins(self, kWorth);
    L(3); Pay(self);
}

TXL_COLLISION(obj_coin_10, obj_blockparent) {
    L(1); Play(AssetNamed(kBigCoinSound));
    L(2); G[v::coins] += kWorth;
    L(3); Pay(self);
}
