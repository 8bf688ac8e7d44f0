// The plain coin: it never counts itself. Touched, or bumped by a moving block, it hands over to
// a block coin (which counts and pays); a POW blast knocks it loose.
#include "Coins_Shared.h"
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

TXL_EVENT(obj_coin, Create_0) { L(1); self.image_speed = 0.15; }

// Any player collects it, whatever its form; the block coin leaps higher than a block's.
TXL_COLLISION(obj_coin, obj_playerparent) {
    L(1); const Value coin = scr::instance_create({self.x + 8, self.y + 8, obj::obj_blockcoin});
          txl::Of(coin).vspeed = -4.5;
    L(2); bi::instance_destroy();
}

// A block it rests against takes it only when bumped.
TXL_COLLISION(obj_coin, obj_blockparent) {
    L(1); if (other.vspeed == 0) return;
    L(2); scr::instance_create({self.x + 8, self.y + 8, obj::obj_blockcoin});
    L(3); bi::instance_destroy();
}

TXL_COLLISION(obj_coin, obj_powblock_killer) {
    L(1); const Value loose = scr::instance_create({self.x + 8, self.y + 8, obj::obj_coin_alt});
          txl::Of(loose).hspeed = bi::random_range({1, -1});
    L(2); bi::instance_destroy();
}
