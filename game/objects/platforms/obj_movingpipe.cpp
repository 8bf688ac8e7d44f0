// A pipe that rises or sinks a pixel a step once the player comes near, the way the marker over
// its head points, and stops at end markers. The player meets only what it builds: a one-way lid
// and two thin walls it keeps at its own height.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kFirstCheck = 120, kRest = 120, kRetry = 1;
constexpr int kRange = 32, kHeadProbe = 15, kGrid = 16, kRightWall = 30, kHeadHeight = 16;
constexpr int kWhite = 16777215;

// The head's band, from its own top down to y + 15.
bool HeadMeets(txl::Instance self, const Value& top, int marker) {
    return bi::collision_rectangle({self.bbox_left, top, self.bbox_right, self.y + kHeadProbe, marker, false, false})
        .Truthy();
}
}  // namespace

TXL_EVENT(obj_movingpipe, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
    L(2); self.alarm[0] = kFirstCheck;
    L(3); self[v::top] = scr::instance_create({self.x, self.y, obj::obj_semisolid});
          TXL_WITH(self[v::top]) self.image_xscale = 2;
    L(4); self[v::ls] = scr::instance_create({self.x, self.y + 2, obj::obj_solid});
          TXL_WITH(self[v::ls]) self.image_xscale = 0.125;
    L(5); self[v::rs] = scr::instance_create({self.x + kRightWall, self.y + 2, obj::obj_solid});
          TXL_WITH(self[v::rs]) self.image_xscale = 0.125;
}

// The start check: only with the player within 32 pixels of either side, strictly; a head over
// neither marker leaves the pipe idle for good.
TXL_EVENT(obj_movingpipe, Alarm_0) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) {
              self.alarm[0] = kRetry;
              return;
          }
    L(2); const Value px = txl::Of(bi::instance_find({obj::obj_playerparent, 0})).x;
          if (px > self.bbox_left - kRange && px < self.bbox_right + kRange) {
              if (HeadMeets(self, self.bbox_top, obj::obj_up))
                  self.vspeed = -1;
              else if (HeadMeets(self, self.bbox_top, obj::obj_down))
                  self.vspeed = 1;
          } else {
              L(3); self.alarm[0] = kRetry;
          }
}

// Stopped on the grid at an end marker, then the lid and walls brought to the final height.
TXL_EVENT(obj_movingpipe, Step_2) {
    L(1); bi::event_inherited();
    L(2); if (self.vspeed != 0 && HeadMeets(self, self.y, obj::obj_endmarker)) {
              bi::move_snap({kGrid, kGrid});
              self.vspeed = 0;
              self.alarm[0] = kRest;
          }
    L(3); const Value height = txl::BuiltinGlobal(v::room_height) - self.y;
          txl::Of(self[v::ls]).y = self.y;
          txl::Of(self[v::rs]).y = self.y;
          txl::Of(self[v::ls]).image_yscale = height;
          txl::Of(self[v::rs]).image_yscale = height;
          txl::Of(self[v::top]).y = self.y;
}

// The head at whole pixels, the body stretched from under it to the room's bottom.
TXL_EVENT(obj_movingpipe, Draw_0) {
    L(1); bi::draw_sprite({self.sprite_index, 0, bi::round(self.x), bi::round(self.y)});
    L(2); bi::draw_sprite_ext({self.sprite_index, 1, self.x, self.y + kHeadHeight, 1,
                               txl::BuiltinGlobal(v::room_height) - self.y, 0, kWhite, 1});
}
