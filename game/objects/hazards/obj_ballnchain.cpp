// The ball 'n' chain's pivot: moved 8 up and left, it turns its links and ball about (x + 16, y + 16),
// the point it was placed 8 right of and below; the pieces are made two steps in.
#include "Pivots_Shared.h"

using namespace hazards;

TXL_EVENT(obj_ballnchain, Create_0) {
    L(1); self[v::clockwise] = 1;
          self[v::length] = 2;
          self[v::myspeed] = 1.5;
    L(2); self.x = self.x - 8;
          self.y = self.y - 8;
    L(3); self[v::dist] = 16;
          self[v::angle] = 0;
    L(4); self.alarm[0] = 2;
}

// A link every 16 pixels, the ball 8 further than the next link would be.
TXL_EVENT(obj_ballnchain, Alarm_0) {
    L(1); for (Value i = 0; i < self[v::length]; ++i) {
              const Value link = scr::instance_create({self.x, self.y, obj::obj_ballnchain_chain});
              GivePiece(self, link, 16);
          }
    L(2); self[v::dist] += 8;
    L(3); const Value ball = scr::instance_create({self.x, self.y, obj::obj_ballnchain_ball});
          GivePiece(self, ball, 0);
}

TXL_EVENT(obj_ballnchain, Step_2) { PivotTurn(self); }
