// A platform that rests until a player lands on it, then moves at speed 1 the way the marker
// under it points, shows a count of four units of 60 steps and falls when it runs out; once well
// under the room it is replaced at its start, as soon as that is out of view.
#include "Platforms_Shared.h"

using namespace platforms;

namespace {
constexpr int kCountSprite = 1142;  // frame n shows n
constexpr int kUnitSteps = 60;
constexpr double kTimedFallCap = 3.5;
}  // namespace

TXL_EVENT(obj_platform_timed, Create_0) {
    L(1); self[v::time] = 4;
          self[v::prevtime] = -1;
          self[v::ready] = 0;
}

// The parent carries and steers; a rider on top sets it off once; its fall is capped always.
TXL_EVENT(obj_platform_timed, Step_2) {
    L(1); bi::event_inherited();
    L(2); const Value found = bi::collision_rectangle({self.bbox_left, self.bbox_top - 5, self.bbox_right,
                                                       self.bbox_top + 4, obj::obj_playerparent, false, false});
    L(3); if (self[v::ready] == 0 && found.Truthy() && txl::Of(found)[v::state] != kCapeFlight &&
              txl::Of(found).bbox_bottom < self.yprevious + 5) {
              self[v::prevtime] = self[v::time];
              self[v::ready] = 1;
              self.alarm[0] = kUnitSteps;
              struct Marker {
                  int object, direction;
              } const markers[] = {{obj::obj_up, 90}, {obj::obj_down, 270}, {obj::obj_left, 180}};
              int direction = 0;
              for (const Marker& m : markers) {
                  if (!bi::place_meeting({self.x, self.y, m.object}).Truthy()) continue;
                  direction = m.direction;
                  break;
              }
              bi::motion_set({direction, 1});
          }
    L(4); if (self.vspeed > kTimedFallCap) self.vspeed = kTimedFallCap;
}

// One unit of the count gone; at 0 it falls, keeping its sideways motion.
TXL_EVENT(obj_platform_timed, Alarm_0) {
    L(1); self[v::time] -= 1;
    L(2); if (self[v::time] == 0)
              self.gravity = 0.15;
          else
              self.alarm[0] = kUnitSteps;
}

// Its first run well under the room only marks it fallen; a later one replaces it, with the count
// it had when it was set off, once its start is out of view 0.
TXL_EVENT(obj_platform_timed, Other_40) {
    if (!(self.bbox_top > txl::BuiltinGlobal(v::room_height) + 32)) return;
    L(1); if (self[v::ready] == 1) {
              self[v::ready] = 2;
              return;
          }
    L(2); const bool out = StartOutOfView(self, 0);
    L(3); if (!out) return;
          TXL_WITH(scr::instance_create({self.xstart, self.ystart, obj::obj_platform_timed})) self[v::time] = other[v::prevtime];
          bi::instance_destroy();
}

TXL_EVENT(obj_platform_timed, Draw_0) {
    L(1); const Value x = bi::round(self.x), y = bi::round(self.y);
          bi::draw_sprite_ext({self.sprite_index, self.image_index, x, y, 1, 1, 0, 0xFFFFFF, 1});
    L(2); if (self[v::time] > 0) bi::draw_sprite_ext({kCountSprite, self[v::time], x + 12, y + 4, 1, 1, 0, 0xFFFFFF, 1});
}
