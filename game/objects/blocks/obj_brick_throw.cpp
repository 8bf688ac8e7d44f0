// The pick-up block: solid terrain that a player beside it or on it takes into the hands with a
// press of run; from under it, it cannot be reached.
#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr int kRunAction = 5, kTakenEvent = 14;
}  // namespace

TXL_EVENT(obj_brick_throw, Create_0) {
    L(1); self.image_speed = 0.2;
    L(2); self[v::terrain] = 0;
    L(3); self[v::surf] = -1;
    L(4); self[v::blow] = false;
    L(5); self[v::draw] = true;
}

// The band reaches two pixels past each side and one above the top, and stops two short of the bottom.
TXL_EVENT(obj_brick_throw, Step_0) {
    L(1); if (scr::input_check_pressed(kRunAction).Truthy() &&
              bi::collision_rectangle({self.bbox_left - 2, self.bbox_top - 1, self.bbox_right + 2, self.bbox_bottom - 2,
                                       obj::obj_playerparent, false, false}) != kNoone &&
              scr::can_hold().Truthy()) {
    L(2);     const txl::Instance p = txl::Of(Value(obj::obj_playerparent));
              const Value brick = scr::instance_create({p.x, p.y, obj::obj_brick_throw_th});
              TXL_WITH(brick) bi::event_user(kTakenEvent);
    L(3);     bi::instance_destroy();
          }
}
