// The key: carried as any carried object, with a one-way platform on its top while it is free, so
// that the player can stand on it and pick it up from there by pressing run.
#include "Holdable_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
// Carried, the platform waits out of reach.
constexpr double kAway = -1000;
constexpr double kPlatformLeft = 8;
}  // namespace

TXL_EVENT(obj_key, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::ready] = 0;
    L(3); self[v::mytop] = scr::instance_create({self.x - kPlatformLeft, self.y + 1, obj::obj_semisolid});
}

TXL_EVENT(obj_key, Destroy_0) {
    L(1); bi::event_inherited();
    L(2); if (bi::instance_exists(self[v::mytop]).Truthy()) TXL_WITH(self[v::mytop]) bi::instance_destroy();
}

// Free: the carried object's free state, the pick-up by a run pressed while standing on its top,
// and the platform kept on the top. Carried: the platform away and the frame by the facing.
TXL_EVENT(obj_key, Step_0) {
    L(1); if (self[v::held] == false) {
              L(2); bi::event_inherited();
              L(3); if (scr::input_check_pressed(kRunAction).Truthy() &&
                        bi::collision_line({self.bbox_left, self.bbox_top - 1, self.bbox_right, self.bbox_top - 1,
                                            obj::obj_playerparent, false, false}).Truthy() &&
                        scr::can_hold().Truthy()) {
                        TXL_WITH(Value(obj::obj_playerparent)) self[v::holding] = 1;
                        self[v::held] = 1;
                        self.speed = 0;
                        self.gravity = 0;
                    }
              L(4); if (bi::instance_exists(self[v::mytop]).Truthy()) {
                        txl::Instance top = txl::Of(self[v::mytop]);
                        top.x = self.x - kPlatformLeft;
                        top.y = self.bbox_top + 1;
                    }
          } else {
              L(5); if (bi::instance_exists(self[v::mytop]).Truthy()) {
                        txl::Instance top = txl::Of(self[v::mytop]);
                        top.x = kAway;
                        top.y = kAway;
                    }
              L(6); if (bi::instance_exists(obj::obj_playerparent).Truthy())
                        bi::variable_instance_set(
                            {self.id, "image_single", txl::Of(Value(obj::obj_playerparent))[v::xscale] == 1 ? 0 : 1});
          }
}
