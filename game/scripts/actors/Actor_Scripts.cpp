// Scripts of the actor physics.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"
#include "Facade_Collision.h"

// True while the line one pixel under the caller's feet, four pixels wide about its x, touches a
// slope, standing or moving.
TXL_SCRIPT(player_inslope) {
    L(1); if (txl::CollisionRectangle(bi::collision_rectangle, self.x - 2, self.bbox_bottom + 1, self.x + 2,
                                      self.bbox_bottom + 1, obj::obj_slopeparent, true, false).Truthy())
              return true;
    L(2); if (txl::CollisionRectangle(bi::collision_rectangle, self.x - 2, self.bbox_bottom + 1, self.x + 2,
                                      self.bbox_bottom + 1, obj::obj_slopeparent_move, true, false).Truthy())
              return true;
    L(3); return false;
}
TXL_SCRIPT_ASSET(player_inslope, player_inslope)

// True when the player nearest to the caller may pick it up now: the carry action held (asked
// first, before any player is looked for), no cape flight under way, not riding, hands free, not
// sliding, and in control.
TXL_SCRIPT(can_hold) {
    constexpr int kCarryAction = 5;
    L(1); if (!scr::input_check(kCarryAction).Truthy()) return false;
    L(2); const Value nearest = bi::instance_nearest({self.x, self.y, obj::obj_playerparent});
    L(3); if (!bi::instance_exists(nearest).Truthy()) return false;
    const txl::Instance player = txl::Of(nearest);
    L(4); return !bi::instance_exists(obj::obj_cape_fly).Truthy() && G[v::mount] == 0 && player[v::holding] == 0 &&
                 player[v::sliding] == 0 && player[v::control_enable] == true;
}
TXL_SCRIPT_ASSET(can_hold, can_hold)
