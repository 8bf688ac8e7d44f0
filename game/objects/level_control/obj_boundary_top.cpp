// The sensor over the player's head: a solid ceiling on the row above it, or a moving solid coming
// down into it.
#include "Level_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace level_control;

namespace {
const Sensor kTop{
    [](txl::Instance self, txl::Instance p) {
        self.x = p.x;
        self.y = p.bbox_top;
    },
    [](txl::Instance self) {
        return bi::collision_line(
            {self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj::obj_solid, true, false});
    },
    [](txl::Instance self) {
        return bi::collision_line({self.bbox_left + 1, self.bbox_top, self.bbox_right - 1, self.bbox_top,
                                   obj::obj_solid_moving, true, false});
    },
    [](txl::Instance part) { return Value(part.vspeed).Real(); }};
}  // namespace

TXL_EVENT(obj_boundary_top, Create_0) {
    L(1); self[v::check] = false;
    L(2); self[v::_parent] = kNoone;
}

TXL_EVENT(obj_boundary_top, Step_2) { SensorEndStep(self, kTop); }
