// The sensor under the player's feet: one-way platforms (solids are their children) under it, or a
// moving platform rising into it.
#include "Level_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace level_control;

namespace {
const Sensor kBottom{
    [](txl::Instance self, txl::Instance p) {
        self.x = p.x;
        self.y = p.bbox_bottom + 1;
    },
    [](txl::Instance self) {
        return bi::collision_rectangle({self.bbox_left, self.bbox_bottom, self.bbox_right, self.bbox_bottom + 1,
                                        obj::obj_semisolid, true, false});
    },
    [](txl::Instance self) {
        return bi::collision_rectangle({self.bbox_left + 1, self.bbox_bottom, self.bbox_right - 1, self.bbox_bottom + 1,
                                        obj::obj_semisolid_moving, true, false});
    },
    [](txl::Instance part) { return -Value(part.vspeed).Real(); }};
}  // namespace

TXL_EVENT(obj_boundary_bottom, Create_0) {
    L(1); self[v::check] = false;
    L(2); self[v::_parent] = kNoone;
}

TXL_EVENT(obj_boundary_bottom, Step_2) { SensorEndStep(self, kBottom); }
