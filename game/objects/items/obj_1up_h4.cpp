// The hidden 1-up chain's last link: once link 3 has fired, a 1-up hops out 16 pixels above the
// player, in line with this link's middle, and moves away from the player's side (right when the
// player stands exactly at the middle, so the reward is never lost).
#include "One_Up_Chain.h"
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace {
constexpr double kChainMiddle = 8, kChainAbove = 16, kChainHop = -4, kChainWalk = 1;
}  // namespace

TXL_EVENT(obj_1up_h4, Create_0) { L(1); self[v::ready] = 0; }

TXL_COLLISION(obj_1up_h4, obj_playerparent) {
    L(1); if (self[v::ready] != 0 || !items::Fired(obj::obj_1up_h3)) return;
          items::Play(items::kSproutSound);
    L(2); self[v::ready] = 1;
    L(3); const double middle = self.x.Real() + kChainMiddle;
          const Value top = txl::Of(Value(obj::obj_playerparent)).bbox_top;
          txl::Instance mushroom = txl::Of(scr::instance_create({middle, top - kChainAbove, obj::obj_1up}));
          mushroom.hspeed = other.x > middle ? -kChainWalk : kChainWalk;
          mushroom.vspeed = kChainHop;
}
