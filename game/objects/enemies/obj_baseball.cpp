// The baseball a pitcher throws: it flies straight at the speed it was given, hurts the player it
// touches (not one with star power) and is gone once well outside the view or struck by a spin.
#include "Footballers_Shared.h"

using enemies::kPuffSprite;

namespace {
constexpr int kDamage = 0;
}  // namespace

TXL_EVENT(obj_baseball, Create_0) { L(1); self.image_speed = 0.2; }

TXL_EVENT(obj_baseball, Step_0) {
    L(1); if (scr::outside_view({16}).Truthy()) bi::instance_destroy();
}

// A spin attack bursts it into a puff that starts at its second frame.
TXL_COLLISION(obj_baseball, obj_spinner) {
    L(1); const Value puff = scr::instance_create({self.x - 8, self.y + 4, obj::obj_smoke});
          txl::Of(puff).sprite_index = kPuffSprite;
          txl::Of(puff).image_index = 1;
    L(2); bi::instance_destroy();
}

// Every step of overlap, the ball flying on: the player's damage handling decides what repeats do.
TXL_COLLISION(obj_baseball, obj_playerparent) {
    L(1); if (!bi::instance_exists(obj::obj_invincibility).Truthy()) TXL_WITH(other.id) bi::event_user(kDamage);
}
