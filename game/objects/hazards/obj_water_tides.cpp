// A tide of water: from its x a room wide and from its surface down to the room's bottom, drawn
// additively with its textures scrolling left. It rises and sinks between markers, glides toward
// the height a flood block gives, carries a swim region along and, while `push` is set, carries a
// swimming player left with a current and sends bubbles across the view.
#include "Hazards_Shared.h"

using namespace hazards;

namespace {
constexpr int kSurfaceSprite = 1423, kBodySprite = 1422;
constexpr double kGlide = 0.025, kCurrent = 0.3;
}  // namespace

TXL_EVENT(obj_water_tides, Create_0) {
    L(1); self[v::push] = false;
          self[v::xx] = 0;
          self[v::targety] = self.y;
          self.image_speed = 0.1;
          self.image_index = 1;
          self.depth = -7;
          self.alarm[0] = kRestSteps;
          self.alarm[1] = 7;
    L(2); self[v::water] = scr::instance_create({self.x, self.y + 4, obj::obj_swim});
          TXL_WITH(self[v::water]) {
              self.image_xscale = RoomWidth();
              self.image_yscale = RoomHeight();
          }
}

// The start check, not armed again here: over no marker the tide stays still.
TXL_EVENT(obj_water_tides, Alarm_0) {
    L(1); if (self.vspeed == 0) {
        L(2);     // the surface strip: the tide's top 16 rows across its box
        L(3);     if (AtSurface(self, obj::obj_up)) {
                      self.vspeed = kRise;
                  } else {
        L(4);         if (AtSurface(self, obj::obj_down)) self.vspeed = kSink;
                  }
          }
}

TXL_EVENT(obj_water_tides, Alarm_1) {
    L(1); self.alarm[1] = 7;
    L(2); if (self[v::push] == true && bi::instance_exists(obj::obj_playerparent).Truthy())
              scr::instance_create({scr::__view_get({kViewX, 0}) + scr::__view_get({kViewW, 0}),
                                    bi::random_range({self.y + 16, RoomHeight()}), obj::obj_bubble_h});
}

TXL_EVENT(obj_water_tides, Step_2) {
    L(1); self[v::xx] -= 1;
    L(2); if (self.vspeed != 0) {
              if (StopMoving(self)) return;
              // A player in a pipe stops the tide without a new start.
              if (bi::instance_exists(obj::obj_player_warp).Truthy()) self.vspeed = 0;
          }
    L(3); self.depth = -7;
    L(4); TXL_WITH(self[v::water]) {
              self.x = other.x;
              self.y = other.y + 4;
          }
    L(5); if (self[v::targety] != self.ystart) self.y = bi::lerp({self.yprevious, self[v::targety], kGlide});
    // No current while the region is put to sleep (a frozen level wakes the tide alone).
    L(6); if (!bi::instance_exists(self[v::water]).Truthy()) return;
          const txl::Instance region = txl::Of(self[v::water]);
          self[v::player] = bi::collision_rectangle({region.bbox_left, region.bbox_top, region.bbox_right,
                                                     region.bbox_bottom, obj::obj_playerparent, false, true});
          if (bi::instance_exists(self[v::player]).Truthy()) {
              txl::Instance p = txl::Of(self[v::player]);
              if (p[v::swimming] == true && !bi::instance_exists(obj::obj_player_transform).Truthy() &&
                  self[v::push] == true &&
                  !bi::collision_rectangle({p.bbox_left - 1, p.bbox_top + 4, p.bbox_left, p.bbox_bottom - 1,
                                            obj::obj_solid, true, true}).Truthy())
                  p.x -= kCurrent;
          }
}

TXL_EVENT(obj_water_tides, Draw_0) {
    L(1); bi::gpu_set_blendmode(kAdditive);
    L(2); const Value right = self.x + RoomWidth() - 1;
          Tiled(kSurfaceSprite, -1, self.x + self[v::xx], self.y, self.x, self.y, right, self.y + 15, self.image_alpha);
    L(3); Tiled(kBodySprite, -1, self.x + self[v::xx], self.y + 16, self.x, self.y + 16, right, RoomHeight() - 1,
                self.image_alpha);
    L(4); bi::gpu_set_blendmode(kNormal);
}
