// The silver coin an enemy becomes while the G-switch runs: each one of the run pays more, 400
// points up to three lives from the ninth on.
#include "Coins_Shared.h"
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kFirstSilverPop = 2, kThreeLivesPop = 11, kChainTop = 9;
}

TXL_EVENT(obj_coin_silver, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 0.2;
}

TXL_COLLISION(obj_coin_silver, obj_playerparent) {
    L(1); Play(kCoinSound);
    L(2); CountCoins(self, 1);
    L(3); G[v::scoins] += 1;
    L(4); Pop(self, self.x - 8, self.y, G[v::scoins] > kChainTop ? Value(kThreeLivesPop) : G[v::scoins] + kFirstSilverPop);
    L(5); Sparkle(self.x, self.y + 8);
    L(6); bi::instance_destroy();
}
