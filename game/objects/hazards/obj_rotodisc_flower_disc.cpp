// A flower rotodisc's disc: it turns about where it was made and swings its radius from the full
// one to 0 and back. Its trails, palette, light colours, hurt and drawing are the plain disc's.
#include "Pivots_Shared.h"

using namespace hazards;

TXL_EVENT(obj_rotodisc_flower_disc, Create_0) {
    L(1); self.image_speed = 0;
          self[v::palette] = 0;
          self.alarm[0] = 2;
          self.alarm[1] = 2;
    L(2); self[v::clockwise] = 1;
          self[v::maxradius] = 80;
          self[v::radius] = self[v::maxradius];
          self[v::angle] = 0;
          self[v::step] = 0;
          self[v::speedd] = 2;
    L(3); self[v::light] = kNoone;
          self[v::light] = FollowingLight(self, self.x, self.y, 24);
}

// Placed by the radius from before this step's swing; the angle is never wrapped.
TXL_EVENT(obj_rotodisc_flower_disc, Step_0) {
    L(1); self[v::angle] = self[v::angle] + self[v::speedd] * (self[v::clockwise] * -1);
    L(2); self.x = self.xstart + bi::lengthdir_x({self[v::radius], self[v::angle]});
          self.y = self.ystart + bi::lengthdir_y({self[v::radius], self[v::angle]});
    L(3); if (self[v::radius] <= self[v::maxradius] && self[v::step] == 0) {
              self[v::radius] += self[v::speedd];
              if (self[v::radius] >= self[v::maxradius]) {
                  self[v::radius] = self[v::maxradius];
                  self[v::step] = 1;
              }
          } else if (self[v::radius] >= 0 && self[v::step] == 1) {
              self[v::radius] -= self[v::speedd];
              if (self[v::radius] <= 0) {
                  self[v::radius] = 0;
                  self[v::step] = 0;
              }
          }
}
