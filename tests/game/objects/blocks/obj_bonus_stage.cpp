// A stage to watch the bonus game by hand: placed in a room (320 x 240, view 0, 0, 320, 240), it
// sets the globals, lays out the eight ring blocks on their markers round the centre block, and
// after three seconds freezes them all as a player's jumps would, so that they park, the lines
// are judged and the 1-ups come.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

namespace {
const struct {
    int x, y;
    int32_t marker;
} kRing[] = {{80, 48, obj::obj_right},  {120, 48, obj::obj_right}, {160, 48, obj::obj_down},  {160, 88, obj::obj_down},
             {160, 128, obj::obj_left}, {120, 128, obj::obj_left}, {80, 128, obj::obj_up},    {80, 88, obj::obj_up}};
}  // namespace

TXL_EVENT(obj_bonus_stage, Create_0) {
    L(1); scr::init_globals();
    L(2); G[v::gw] = 320;
          G[v::gh] = 240;
          G[v::pitch] = 1;
    L(3); for (const auto& r : kRing) {
              scr::instance_create({r.x, r.y, r.marker});
              scr::instance_create({r.x, r.y, obj::obj_bonusblock});
          }
    L(4); scr::instance_create({120, 88, obj::obj_bonusblock_center});
    L(5); self.alarm[0] = 180;
}

TXL_EVENT(obj_bonus_stage, Alarm_0) {
    L(1); TXL_WITH(Value(obj::obj_bonusblock)) {
              self[v::used] = 1;
              bi::event_user(0);
          }
}
