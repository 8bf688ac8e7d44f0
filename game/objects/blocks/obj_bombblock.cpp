// The bomb block: solid terrain with a fuse. An explosion lights it for 15 steps, a player's
// fireball at its top or sides for 16 (the fireball bursts either way); then it becomes an
// explosion, which lights its neighbours in turn.
#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr double kFuseSpeed = 0.3;

// The fuse counts as unlit exactly while the picture stands still; a burning one keeps its time.
void Light(txl::Instance self, int steps) {
    if (self.image_speed != 0) return;
    self.image_speed = kFuseSpeed;
    self.alarm[0] = steps;
}
}  // namespace

TXL_EVENT(obj_bombblock, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self.image_index = 0;
    L(3); self[v::terrain] = 0;
    L(4); self[v::surf] = -1;
    L(5); self[v::blow] = false;
    L(6); self[v::draw] = true;
}

TXL_EVENT(obj_bombblock, Alarm_0) {
    L(1); scr::instance_create({self.x + 8, self.y, obj::obj_explosion});
    L(2); bi::instance_destroy();
}

// A fireball within one pixel of the sides and bottom or four above, by bounding boxes.
TXL_EVENT(obj_bombblock, Step_2) {
    L(1); self[v::fire] = bi::collision_rectangle(
              {self.bbox_left - 1, self.bbox_top - 4, self.bbox_right + 1, self.bbox_bottom + 1, obj::obj_fireball, false, false});
    L(2); if (self[v::fire] != kNoone) {
    L(3);     Light(self, 16);
    L(4);     TXL_WITH(self[v::fire]) bi::event_user(0);
          }
}

TXL_COLLISION(obj_bombblock, obj_explosion) { L(1); Light(self, 15); }
