// Stand-ins for the player's four boundary sensors, whose own family has not landed: each starts
// clear, sits on the row or column just beyond its side of the player's box at the end of the
// step, tells whether terrain of its kind touches there, and goes once no player is left.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kNoone = -4;
enum Side { kTop, kBottom, kLeft, kRight };

void Follow(txl::Instance self, Side side, int terrain, int moving) {
    if (!bi::instance_exists(obj::obj_playerparent).Truthy()) {
        bi::instance_destroy();
        return;
    }
    if (!bi::instance_exists(self[v::_parent]).Truthy()) return;
    const txl::Instance p = txl::Of(self[v::_parent]);
    const Value x1 = side == kLeft ? p.bbox_left - 1 : side == kRight ? p.bbox_right + 1 : Value(p.bbox_left);
    const Value x2 = side == kLeft ? p.bbox_left - 1 : side == kRight ? p.bbox_right + 1 : Value(p.bbox_right);
    const Value y1 = side == kTop ? p.bbox_top - 1 : side == kBottom ? p.bbox_bottom + 1 : Value(p.bbox_top);
    const Value y2 = side == kTop ? p.bbox_top - 1 : side == kBottom ? p.bbox_bottom + 1 : Value(p.bbox_bottom);
    self.x = x1;
    self.y = y1;
    const bool touching = bi::collision_rectangle({x1, y1, x2, y2, terrain, true, false}).Truthy() ||
                          bi::collision_rectangle({x1, y1, x2, y2, moving, true, false}).Truthy();
    self[v::check] = touching ? 1 : 0;
}
}  // namespace

TXL_EVENT(obj_boundary_top, Create_0) {
    L(1); self[v::check] = false;
          self[v::_parent] = kNoone;
}
TXL_EVENT(obj_boundary_top, Step_2) { L(1); Follow(self, kTop, obj::obj_solid, obj::obj_solid_moving); }

TXL_EVENT(obj_boundary_bottom, Create_0) {
    L(1); self[v::check] = false;
          self[v::_parent] = kNoone;
}
TXL_EVENT(obj_boundary_bottom, Step_2) { L(1); Follow(self, kBottom, obj::obj_semisolid, obj::obj_semisolid_moving); }

TXL_EVENT(obj_boundary_left, Create_0) { L(1); self[v::check] = false; }
TXL_EVENT(obj_boundary_left, Step_2) { L(1); Follow(self, kLeft, obj::obj_solid, obj::obj_solid_moving); }

TXL_EVENT(obj_boundary_right, Create_0) { L(1); self[v::check] = false; }
TXL_EVENT(obj_boundary_right, Step_2) { L(1); Follow(self, kRight, obj::obj_solid, obj::obj_solid_moving); }
