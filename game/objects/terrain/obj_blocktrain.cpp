// A block train's trigger: a block that starts the train from its cell, at once when it sits on a
// direction marker, else once the player stands on it (then always to the right).
#include "Carriers_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace carriers;

TXL_EVENT(obj_blocktrain, Create_0) {
    L(1); TrainPiece(self);
    L(2); self[v::length] = 4;
    L(3); self[v::spd] = 1;
}

// The first marker met, in this order, gives the start direction; with none it waits.
TXL_EVENT(obj_blocktrain, Step_0) {
    L(1); if (StandingPlayer(self, self.bbox_left, self.bbox_top - 5, self.bbox_right, self.bbox_top + 4) == kNoone)
              return;
    L(2); TrainStart(self, self.xstart, self.ystart, 0);
}

// Room start.
TXL_EVENT(obj_blocktrain, Other_4) {
    L(1); const struct {
              int32_t marker;
              int direction;
          } markers[] = {{obj::obj_up, 90}, {obj::obj_down, 270}, {obj::obj_left, 180}, {obj::obj_right, 0}};
    L(2); for (const auto& m : markers)
              if (bi::place_meeting({self.x + 8, self.y + 8, m.marker}).Truthy()) {
                  L(3); TrainStart(self, self.x, self.y, m.direction);
                  return;
              }
}
