// The star: it bounces along without resting and, taken, makes the player invincible for a while
// or gives a running invincibility its time again.
#include "Star_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr double kStarWalk = 0.5, kStarBounce = -4, kStarWaterBounce = -2;
}  // namespace

TXL_EVENT(obj_star, Alarm_0) {
    L(1); self.alarm[0] = 2;
    L(2); Sparkle(self.x.Real(), self.y.Real(), 0);
}

// Out of its block: off to the right, sparkling.
TXL_EVENT(obj_star, Alarm_10) {
    L(1); self.hspeed = kStarWalk;
    L(2); self.alarm[0] = 1;
}

TXL_EVENT(obj_star, Step_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 0.5;
    // A star that came out without a direction takes the player's side when it first lands.
    L(3); if (self[v::permission] == 0 && self.gravity == 0) {
              self[v::permission] = 1;
              const bool left = !bi::instance_exists(obj::obj_playerparent).Truthy() ||
                                txl::Of(Value(obj::obj_playerparent)).x < self.x;
              self.hspeed = left ? -kStarWalk : kStarWalk;
          }
    L(4); if (self.gravity == 0) self.vspeed = Value(self[v::swimming]).Truthy() ? kStarWaterBounce : kStarBounce;
}

TXL_COLLISION(obj_star, obj_playerparent) {
    L(1); Play(kPowerupSound);
    L(2); StartOrRenewInvincibility(self.x, self.y);
    L(4); const Value pop = scr::instance_create({self.x - 8, self.y, obj::obj_score});
          TXL_WITH(pop) bi::event_user(kThousandPointsEvent);
    L(5); bi::instance_destroy();
}

// Placed in a room, it sparkles from the start.
TXL_EVENT(obj_star, Other_4) { L(1); self.alarm[0] = 1; }

TXL_EVENT(obj_star, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y) + 1, 1, 1, 0,
                               0xFFFFFF, 1});
}
