// The ace coin: taken once a visit. Each one taken is kept in the visit's map (by its placed id),
// so a room entered again leaves it out until the world map hands over a fresh map; the pop-up
// grows with the count: 1000, 2000, 4000, 8000, then a life each.
#include "Coins_Shared.h"
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kFirstAcePop = 4, kAceLifePop = 9, kLifeFrom = 5;

// The coin goes into the map before the count is read, so two in one step pay two steps.
void Take(txl::Instance self) {
    bi::ds_map_add({G[v::dcoins], self.id, 1});
    const double n = bi::ds_map_size(G[v::dcoins]).Real();
    Pop(self, self.x, self.y, n >= kLifeFrom ? kAceLifePop : kFirstAcePop + n);
    Sparkle(self.x + 8, self.y);
    bi::instance_destroy();
}
}  // namespace

TXL_EVENT(obj_coin_ace, Create_0) {
    L(1); if (bi::ds_map_exists({G[v::dcoins], self.id}).Truthy()) {
              bi::instance_destroy();
              return;
          }
    L(2); bi::event_inherited();
    L(3); self.image_speed = 0.15;
    L(4); self.y = self.y - 4;
}

TXL_COLLISION(obj_coin_ace, obj_playerparent) {
    L(1); Play(AssetNamed(kBigCoinSound));
    L(2); CountCoins(self, 1);
    L(3); Take(self);
}

TXL_COLLISION(obj_coin_ace, obj_blockparent) {
    L(1); Play(AssetNamed(kBigCoinSound));
    L(2); G[v::coins] += 1;
    L(3); Take(self);
}
