// The 5-coin spot: the first touch sets it releasing five block coins, eight steps apart; it
// goes with a sparkle after the last. Later touches change nothing.
#include "Coins_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kApart = 8;
}

TXL_EVENT(obj_coin_5, Create_0) {
    L(1); self[v::coins] = 5;
    L(2); self[v::ready] = 0;
}

TXL_EVENT(obj_coin_5, Alarm_0) {
    L(1); scr::instance_create({self.x + 8, self.y + 8, obj::obj_blockcoin});
    L(2); self[v::coins] -= 1;
    L(3); if (self[v::coins] > 0) {
              self.alarm[0] = kApart;
          } else {
              Sparkle(self.x + 8, self.y + 8);
              bi::instance_destroy();
          }
}

TXL_COLLISION(obj_coin_5, obj_playerparent) {
    L(1); if (self[v::ready] != 0) return;
    L(2); self[v::ready] = 1;
          self.alarm[0] = 1;
}

TXL_EVENT(obj_coin_5, Draw_0) { L(1); bi::draw_sprite({self.sprite_index, self.image_index, bi::round(self.x), self.y + 1}); }
