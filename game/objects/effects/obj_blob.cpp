// A blob of lava: along its path from where it rose, fading away in 100 steps.
#include "Effects_Shared.h"

namespace {
constexpr int kPath = 6, kStop = 0;
}  // namespace

TXL_EVENT(obj_blob, Create_0) { L(1); bi::path_start({kPath, bi::choose({0.2, 0.5, 1}), kStop, false}); }

TXL_EVENT(obj_blob, Step_0) {
    L(1); self.image_alpha -= 0.01;
    L(2); if (self.image_alpha < 0.01) bi::instance_destroy();
}
