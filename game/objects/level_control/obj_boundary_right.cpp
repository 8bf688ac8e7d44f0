// The sensor on the player's right side, as tall as the player's sprite: a solid wall there, or a
// moving solid coming in from the right.
#include "Level_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace level_control;

namespace {
const Sensor kRight{
    [](txl::Instance self, txl::Instance p) {
        self.x = p.bbox_right;
        self.y = p.bbox_top + 1;
        self.image_yscale = bi::sprite_get_height(p.sprite_index) - 1;
    },
    [](txl::Instance self) {
        return bi::collision_rectangle({self.bbox_right, self.bbox_top, self.bbox_right + 1, self.bbox_bottom,
                                        obj::obj_solid, true, false});
    },
    [](txl::Instance self) {
        return bi::collision_rectangle({self.bbox_right, self.bbox_top + 1, self.bbox_right + 1, self.bbox_bottom - 1,
                                        obj::obj_solid_moving, true, false});
    },
    [](txl::Instance part) { return -Value(part.hspeed).Real(); }};
}  // namespace

TXL_EVENT(obj_boundary_right, Create_0) {
    L(1); self[v::check] = false;
    L(2); self[v::parent] = kNoone;
          self[v::_parent] = kNoone;
}

TXL_EVENT(obj_boundary_right, Step_2) { SensorEndStep(self, kRight); }
