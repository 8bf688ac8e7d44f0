// A motor on a line carrying a tilting seesaw: it waits until a player stands on the plank (or
// sets off at once on a direction marker); the plank tilts and holds its riders by itself.
#include "Platforms_Shared.h"

using namespace platforms;

namespace {
constexpr int kPlankMade = -30, kPlankKept = 6;  // the plank's height from the motor's origin
constexpr int kEdgeMargin = 40;                   // how far off the view it may go either side
}  // namespace

TXL_EVENT(obj_movingseesaw, Create_0) {
    L(2); self.image_speed = 0.15;
    L(3); self[v::state] = "IDLE";
    L(4); self[v::spd] = 1;
    L(5); FollowerStart(self, v::myplat);
    L(6); self.alarm[1] = kChildDelay;
    L(8); ReadSigns(self);
}

TXL_EVENT(obj_movingseesaw, Destroy_0) { L(1); DestroyChild(self[v::myplat]); }

// The follower arms it 8 steps after each pixel: then a fall may catch a line again.
TXL_EVENT(obj_movingseesaw, Alarm_0) { L(1); self[v::ready] = 1; }

TXL_EVENT(obj_movingseesaw, Alarm_1) {
    L(1); self[v::myplat] = scr::instance_create({self.x, self.y + kPlankMade, obj::obj_platform_seesaw});
}

TXL_EVENT(obj_movingseesaw, Step_0) {
    L(1); LineGuideFollower(self);
    L(2); OffViewRespawn(self, kEdgeMargin, kEdgeMargin, false);
}

// The plank goes onto the motor's probe column first; then a player standing (gravity 0) with his
// foot strip on it sets a waiting motor going, from the next step on.
TXL_EVENT(obj_movingseesaw, Step_2) {
    L(1); if (!HasChild(self[v::myplat])) return;
          txl::Instance plank = txl::Of(self[v::myplat]);
          plank.x = self.x + self[v::xorig];
          plank.y = self.y + kPlankKept;
    L(2); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
          const txl::Instance p = txl::Of(Value(obj::obj_playerparent));
          if (bi::collision_rectangle({p.bbox_left, p.bbox_bottom - 2, p.bbox_right, p.bbox_bottom + 4,
                                       self[v::myplat], true, false})
                  .Truthy() &&
              p.gravity == 0 && self[v::state] == "IDLE")
              self[v::state] = "IN_LINE";
}

TXL_EVENT(obj_movingseesaw, Draw_0) { L(1); DrawMotor(self); }
