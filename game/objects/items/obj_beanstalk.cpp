// The beanstalk's head: it climbs a pixel a step out of its block, leaving a vine segment on every
// 16-pixel row it reaches, until a solid well above its start or the space above the room stops
// it. A head growing down has no ceiling to meet: it goes once it is below the room, so it does not
// lay segments for ever.
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kNoone = -4;
constexpr int kRow = 16, kRearm = 2, kHighest = -48;
}  // namespace

TXL_EVENT(obj_beanstalk, Create_0) {
    L(1); self.image_speed = 0.15;
    L(2); self[v::ready] = 0;
    L(3); self.alarm[0] = kRearm;
    L(4); self.vspeed = -1;
}

TXL_EVENT(obj_beanstalk, Alarm_0) { L(1); self[v::ready] = 1; }

TXL_EVENT(obj_beanstalk, Step_0) {
    L(1); const Value ceiling = bi::collision_rectangle({self.bbox_left, self.bbox_top - 1, self.bbox_right,
                                                         self.bbox_top - 1, obj::obj_solid, false, false});
    L(2); if (Value(self[v::ready]).Truthy() && bi::place_snapped({0, kRow}).Truthy()) {
              self[v::ready] = 0;
              self.alarm[0] = kRearm;
              scr::instance_create({self.x, self.y, obj::obj_beanstalk_vine});
          }
    L(3); if (self.y < kHighest) {
              bi::instance_destroy();
          } else if (ceiling != kNoone && txl::Of(ceiling).y < self.ystart - kRow) {
              bi::instance_destroy();
          } else if (self.vspeed > 0 && self.bbox_top > txl::BuiltinGlobal(v::room_height)) {
              bi::instance_destroy();
          }
}
