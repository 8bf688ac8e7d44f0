// A volcano in the background: it follows the camera at part of its speed and throws one rock up
// every `duration` steps (the placement may set its own; the first comes after 120).
#include "Hazards_Shared.h"

using namespace hazards;

namespace {
constexpr int kFirstEruption = 120;
constexpr double kLeastThrow = 3, kMostThrow = 6, kDrift = 0.75;
}  // namespace

TXL_EVENT(obj_volcano, Create_0) {
    L(1); self[v::duration] = kFirstEruption;
    L(2); self.alarm[0] = self[v::duration];
    L(3); self[v::i] = 0;
}

// One rock, just behind it at its parallax place, thrown up.
TXL_EVENT(obj_volcano, Alarm_0) {
    L(1); const Value rock = bi::instance_create_depth({self.x, self.y, self.depth + 1, obj::obj_fallingrocks});
    L(2); txl::Instance thrown = txl::Of(rock);
          thrown.vspeed = -bi::random_range({kLeastThrow, kMostThrow});
          thrown.hspeed = bi::random_range({-kDrift, kDrift});
    L(3); self.alarm[0] = self[v::duration];
}

// Parallax: level `i` moves (i + 1) / (i + 2) as far as the camera.
TXL_EVENT(obj_volcano, Step_0) {
    L(1); self.x = bi::lerp({self.xstart, bi::camera_get_view_x(bi::view_get_camera(0)),
                             (self[v::i] + 1) / (self[v::i] + 2)});
}
