// A breath bubble from the swimming player: it rises along its path and pops once the row above
// it leaves the water or meets a solid.
#include "Water_Shared.h"

using namespace effects;

namespace {
constexpr int kRisePath = 3;
constexpr double kRiseSpeed = 0.5;
}  // namespace

TXL_EVENT(obj_bubble, Create_0) {
    L(1); StartBubble(self, 0.2, kRisePath, kRiseSpeed);  // image_speed, then the path
}

TXL_EVENT(obj_bubble, Step_0) {
    L(1); const Value above = self.bbox_top - 1;
          if (bi::place_meeting({self.x, above, obj::obj_solid}).Truthy() ||
              !bi::place_meeting({self.x, above, obj::obj_swim}).Truthy())
              bi::instance_destroy();
}

TXL_EVENT(obj_bubble, Other_7) { L(1); self.image_index = kBubbleLoopFrom; }
