// A lava tide: the liquid from its surface to the room's bottom, a room wide, rising and sinking
// between markers as the water tide it is a child of does (the start check is its parent's alarm
// 0). An invisible lava moved with its surface does the killing; the tide glows, lights itself
// and throws blobs from the stretch of surface in view.
#include "Hazards_Shared.h"

using namespace hazards;

TXL_EVENT(obj_lava_tides, Create_0) {
    L(1); TideLook(self);
    L(2); self.alarm[0] = kRestSteps;
          self.alarm[2] = 30;
    L(3); self[v::lava] = MakeTideLava(self, -1);
    L(4); MakeTideLights(self, Orange());
}

TXL_EVENT(obj_lava_tides, Alarm_2) {
    L(1); self.alarm[2] = 15 + bi::round(bi::random_range({0, 15}));
    L(2); if (self.sprite_index == kLavaSprite) {
              const Value vx = scr::__view_get({kViewX, 0}), vw = scr::__view_get({kViewW, 0});
              scr::instance_create({bi::random_range({vx + 4, vx + vw - 4}), self.y, obj::obj_blob});
          }
}

// Run after the motion: a tide stopped by a dying player leaves its lava a step behind.
TXL_EVENT(obj_lava_tides, Step_2) {
    L(1); if (self.vspeed != 0 && StopMoving(self)) return;
    L(2); TXL_WITH(self[v::lava]) {
              self.x = other.x;
              self.y = other.y;
          }
}

TXL_EVENT(obj_lava_tides, Other_7) { L(1); self.image_index = 1; }

TXL_EVENT(obj_lava_tides, Draw_0) {
    L(1); DrawGlow(self.x, self.y, RoomWidth(), 8);
    L(2); DrawTide(self, self.image_alpha);
}
