// The effects' parent: its effects stand on whole pixels (halves to the even neighbour).
#include "Effects_Shared.h"

TXL_EVENT(obj_effectsparent, Step_0) {
    L(1); self.x = bi::round(self.x);
          self.y = bi::round(self.y);
}
