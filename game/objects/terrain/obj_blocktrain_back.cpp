// A block train's tail: it follows the head's path and clears the block of every cell it reaches;
// it carries a rider up and down as the head does.
#include "Carriers_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace carriers;

TXL_EVENT(obj_blocktrain_back, Create_0) {
    L(1); TrainPiece(self);
          self[v::ready] = 0;
          self[v::parent] = kNoone;
    L(2); scr::instance_create({self.xstart, self.ystart, obj::obj_blocktrain_killer});
}

TXL_EVENT(obj_blocktrain_back, Alarm_0) { L(1); self[v::ready] = 0; }

TXL_EVENT(obj_blocktrain_back, Step_2) {
    L(1); if (TrainReachesCell(self)) {
              TrainHandled(self);
              scr::instance_create({self.x, self.y, obj::obj_blocktrain_killer});
          }
    L(2); TrainRide(self);
}

TXL_COLLISION(obj_blocktrain_back, obj_down) { L(1); TrainTurn(self, 270); }

TXL_COLLISION(obj_blocktrain_back, obj_up) { L(1); TrainTurn(self, 90); }

TXL_COLLISION(obj_blocktrain_back, obj_left) { L(1); TrainTurn(self, 180); }

TXL_COLLISION(obj_blocktrain_back, obj_right) { L(1); TrainTurn(self, 0); }
