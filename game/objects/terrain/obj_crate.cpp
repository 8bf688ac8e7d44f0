// A crate the player can carry, with a one-way top to stand on while it lies free. Standing on it,
// the player lifts it with the run button as well as the usual way.
#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace terrain;

namespace {
constexpr double kCrateTopX = -8, kCrateTopY = 1, kCrateAway = -1000;
constexpr int kCrateLiftAction = 5;
}  // namespace

TXL_EVENT(obj_crate, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 0.1;
          self[v::ready] = 0;
    L(3); self[v::mytop] = scr::instance_create({self.x + kCrateTopX, self.y + kCrateTopY, obj::obj_semisolid});
}

// Carried, its top is out of every room so that nobody lands on it; free, the top follows the crate
// from where it stood before its own motion of the step, the step of a lift included.
TXL_EVENT(obj_crate, Step_0) {
    L(1); if (Value(self[v::held]).Truthy()) {
              if (bi::instance_exists(self[v::mytop]).Truthy()) {
                  txl::Instance top = txl::Of(self[v::mytop]);
                  top.x = kCrateAway;
                  top.y = kCrateAway;
              }
              return;
          }
    L(2); bi::event_inherited();
    // The button is asked first; who stands on the row just above, and whether hands are free, after.
    L(3); if (scr::input_check_pressed(kCrateLiftAction).Truthy() &&
              bi::collision_rectangle({self.bbox_left, self.bbox_top - 1, self.bbox_right, self.bbox_top - 1,
                                       obj::obj_playerparent, false, false})
                  .Truthy() &&
              scr::can_hold().Truthy()) {
              TXL_WITH(Value(obj::obj_playerparent)) self[v::holding] = 1;
              self[v::held] = 1;
              self.speed = 0;
              self.gravity = 0;
          }
    L(4); if (bi::instance_exists(self[v::mytop]).Truthy()) {
              txl::Instance top = txl::Of(self[v::mytop]);
              top.x = self.x + kCrateTopX;
              top.y = self.y + kCrateTopY;
          }
}

TXL_EVENT(obj_crate, Destroy_0) {
    L(1); bi::event_inherited();
    L(2); TXL_WITH(self[v::mytop]) bi::instance_destroy();
}
