// The fire bar's hub: a solid block whose row of fireballs turns about its centre (x + 8, y + 8);
// the balls are made two steps in, after a placed hub's own code has set the bar.
#include "Pivots_Shared.h"

using namespace hazards;

TXL_EVENT(obj_firebar, Create_0) {
    L(1); self[v::clockwise] = 1;
          self[v::length] = 6;
          self[v::myspeed] = 1.5;
          self[v::dist] = 8;
          self[v::angle] = 0;
          self[v::frame] = 0;
    L(2); self.alarm[0] = 2;
    L(3); scr::instance_create({self.x, self.y, obj::obj_solid});
}

// One ball every 8 pixels out from the centre.
TXL_EVENT(obj_firebar, Alarm_0) {
    L(1); for (Value i = 0; i < self[v::length]; ++i) {
    L(2);     const Value ball = scr::instance_create({self.x, self.y, obj::obj_firebar_ball});
    L(3);     GivePiece(self, ball, 8);
          }
}

TXL_EVENT(obj_firebar, Step_2) { PivotTurn(self); }

// The fires spin with the drawing, whether the bar turns or not.
TXL_EVENT(obj_firebar, Draw_0) {
    L(1); self[v::frame] += 5 * self[v::myspeed];
    const Value x = bi::round(self.x), y = bi::round(self.y);
    L(2); bi::draw_sprite({self.sprite_index, self.image_index, x, y});
    L(3); bi::draw_sprite_ext({kFireSprite, 0, x + 8, y + 8, 1, 1, self[v::frame], kWhite, 1});
}
