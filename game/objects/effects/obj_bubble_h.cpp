// A bubble carried by the tide: it runs its path at a speed of its own and goes once it has left
// the view on the left.
#include "Water_Shared.h"

using namespace effects;

namespace {
constexpr int kTidePath = 2;
constexpr double kMargin = 4;
}  // namespace

TXL_EVENT(obj_bubble_h, Create_0) {
    L(1); StartBubble(self, 1, kTidePath, bi::random_range({3, 12}));  // image_speed, then the path
}

TXL_EVENT(obj_bubble_h, Step_0) {
    L(1); if (self.x < scr::__view_get({kViewX, 0}) - kMargin) bi::instance_destroy();
}

TXL_EVENT(obj_bubble_h, Other_7) { L(1); self.image_index = kBubbleLoopFrom; }
