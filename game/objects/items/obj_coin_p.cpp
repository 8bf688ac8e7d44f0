// The P-coin: always there, but seen, taken or bumped only while the Q-switch shows it.
#include "Coins_Shared.h"
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

TXL_EVENT(obj_coin_p, Create_0) {
    L(1); self.image_speed = 0.15;
    L(2); self.sprite_index = AssetNamed(kPCoinSprite);
}

TXL_COLLISION(obj_coin_p, obj_playerparent) {
    L(1); if (self.visible != 1) return;
    L(2); Play(kCoinSound);
    L(3); CountCoins(self, 1);
    L(4); txl::SetBuiltinGlobal(v::score, txl::BuiltinGlobal(v::score) + 10);
    L(5); Sparkle(self.x + 8, self.y + 8);
    L(6); bi::instance_destroy();
}

// A bumped block sends it up as a block coin in its own look.
TXL_COLLISION(obj_coin_p, obj_blockparent) {
    L(1); if (!(self.visible == 1 && other.vspeed != 0)) return;
    L(2); const Value coin = scr::instance_create({self.x + 8, self.y + 8, obj::obj_blockcoin});
          txl::Of(coin).sprite_index = AssetNamed(kPBlockCoinSprite);
    L(3); bi::instance_destroy();
}
