// Ground that is not flat or that moves: the slope snap, conveyor belts and escalators.
#include "Player_Constants.h"
#include "Player_Phases.h"

namespace player {
namespace {
// Every slope of the kind puts the player on its line when the feet are near one of them.
void SnapTo(txl::Instance self, int slopes) {
    if (!bi::collision_rectangle({self.bbox_left, self.bbox_bottom - 3, self.bbox_right, self.bbox_bottom + 3, slopes, false, false})
             .Truthy())
        return;
    TXL_WITH(Value(slopes)) scr::slope_calculate();
}
}  // namespace

void SlopeSnap(txl::Instance self) {
    if (self.vspeed < 0) return;
    SnapTo(self, obj::obj_slopeparent);
    SnapTo(self, obj::obj_slopeparent_move);
}

void Conveyors(txl::Instance self) {
    const Value belt = bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom + 1,
                                                obj::obj_conveyorparent, false, false});
    if (belt == kNoone) return;
    const Value speed = txl::Of(belt).image_speed;
    if (speed > 0) {
        if (!bi::collision_rectangle({self.bbox_right, self.bbox_top + 4, self.bbox_right + 1, self.bbox_bottom - 4,
                                      obj::obj_solid, true, false}).Truthy())
            self.x += speed;
    } else if (speed < 0) {
        if (!bi::collision_rectangle({self.bbox_left - 1, self.bbox_top + 4, self.bbox_left, self.bbox_bottom - 4,
                                      obj::obj_solid, true, false}).Truthy())
            self.x += speed;
    }
}

void Escalators(txl::Instance self) {
    const Value escalator = bi::collision_rectangle({self.bbox_left, self.bbox_bottom + 4, self.bbox_right, self.bbox_bottom + 8,
                                                     obj::obj_escalatorparent, true, false});
    if (escalator == kNoone) return;
    const txl::Instance e = txl::Of(escalator);
    if (Value(e.image_speed) == 0 || Value(self[v::sliding]).Truthy() || self[v::state] == kInAir) return;
    self.x += e[v::add];
    // Down the incline one pixel a step while the feet are over its slope and not yet in it; an
    // escalator without its slope only carries sideways. The slope is held as instance_create
    // gave it, an instance reference: whether it is there is asked of the instance, not the kind.
    const Value slope = e[v::myslope];
    if (!bi::instance_exists(slope).Truthy()) return;
    if (bi::collision_rectangle({self.bbox_left, self.bbox_bottom + 4, self.bbox_right, self.bbox_bottom + 8, slope, true, false})
            .Truthy() &&
        !bi::collision_rectangle({self.bbox_left, self.bbox_bottom - 4, self.bbox_right, self.bbox_bottom - 4, slope, true, false})
             .Truthy())
        self.y += 1;
}
}  // namespace player
