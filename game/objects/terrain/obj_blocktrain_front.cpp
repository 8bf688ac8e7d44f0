// A block train's head: it lays a block in every cell it reaches, makes the tail once the train
// has its length, turns and stops at the markers, carries a rider up and down and shoves a player
// in its way aside.
#include "Carriers_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace carriers;

namespace train_head {
void Shove(txl::Instance self) {
    Value p = kNoone;
    if (self.hspeed < 0)
        p = bi::collision_line({self.bbox_left + self.hspeed, self.bbox_top, self.bbox_left, self.bbox_bottom,
                                obj::obj_playerparent, false, false});
    else if (self.hspeed > 0)
        p = bi::collision_line({self.bbox_right, self.bbox_top, self.bbox_right + self.hspeed, self.bbox_bottom,
                                obj::obj_playerparent, false, false});
    if (p != kNoone) txl::Of(p).x += self.hspeed;
}
}  // namespace train_head

using namespace train_head;

TXL_EVENT(obj_blocktrain_front, Create_0) {
    L(1); TrainPiece(self);
          self[v::length] = 0;
          self[v::dir] = 0;
          self[v::ready] = 0;
          self[v::myback] = kNoone;
    L(2); LayBlock(self.x, self.y);
}

TXL_EVENT(obj_blocktrain_front, Alarm_0) { L(1); self[v::ready] = 0; }

// A cell reached: the count towards the tail (made in the train's first cell, going the way the
// train started), then a block here.
TXL_EVENT(obj_blocktrain_front, Step_2) {
    L(1); if (TrainReachesCell(self)) {
              L(2); if (self[v::length] > 0) {
                        if (self[v::length] == 1) {
                            self[v::length] = 0;
                            self[v::myback] = scr::instance_create({self.xstart, self.ystart, obj::obj_blocktrain_back});
                            TXL_WITH(self[v::myback]) {
                                self[v::parent] = other.id;
                                self.speed = other.speed;
                                self.direction = other[v::dir];
                            }
                        } else {
                            self[v::length] -= 1;
                        }
                    }
              L(3); TrainHandled(self);
              L(4); LayBlock(self.x, self.y);
          }
    L(5); if (TrainRide(self)) return;
    L(6); Shove(self);
}

TXL_COLLISION(obj_blocktrain_front, obj_down) { L(1); TrainTurn(self, 270); }

TXL_COLLISION(obj_blocktrain_front, obj_endmarker) {
    L(1); if (bi::instance_exists(self[v::myback]).Truthy()) {
              TXL_WITH(self[v::myback]) {
                  self.speed = 0;
                  bi::move_snap({kGrid, kGrid});
              }
          }
    L(2); self.speed = 0;
          bi::move_snap({kGrid, kGrid});
}

TXL_COLLISION(obj_blocktrain_front, obj_up) { L(1); TrainTurn(self, 90); }

TXL_COLLISION(obj_blocktrain_front, obj_left) { L(1); TrainTurn(self, 180); }

TXL_COLLISION(obj_blocktrain_front, obj_right) { L(1); TrainTurn(self, 0); }
