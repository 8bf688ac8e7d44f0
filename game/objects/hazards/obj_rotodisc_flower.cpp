// The flower rotodisc's centre, 8 right of and below where it is placed: at 2 steps it makes its
// discs at even angles, each at its full radius, and leaves them to move by themselves.
#include "Pivots_Shared.h"

using namespace hazards;

TXL_EVENT(obj_rotodisc_flower, Create_0) {
    L(1); self[v::clockwise] = 1;
          self[v::discs] = 1;
          self[v::maxrad] = 80;
          self[v::myspd] = 2;
          self.depth = -4;
          self.alarm[0] = 2;
    L(2); self.x += 8;
          self.y += 8;
}

// Disc k starts at (k + 1) x 360 / discs. No discs gives an endless step and no disc.
TXL_EVENT(obj_rotodisc_flower, Alarm_0) {
    L(1); Value a = Value(360) / self[v::discs];
    L(2); for (Value i = 0; i < self[v::discs]; ++i) {
              self[v::ID] = scr::instance_create({self.x, self.y, obj::obj_rotodisc_flower_disc});
              TXL_WITH(self[v::ID]) {
                  self[v::angle] = a;
                  self[v::clockwise] = other[v::clockwise];
                  self[v::maxradius] = other[v::maxrad];
                  self[v::radius] = other[v::maxrad];
                  self[v::speedd] = other[v::myspd];
              }
              a += Value(360) / self[v::discs];
          }
}
