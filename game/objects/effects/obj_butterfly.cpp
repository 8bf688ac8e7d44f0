// A butterfly: one of three, on one of two paths run again and again from where each run ends,
// flapping as fast as it flies.
#include "Effects_Shared.h"

namespace {
constexpr int kContinue = 2;
}  // namespace

TXL_EVENT(obj_butterfly, Create_0) {
    L(1); self.sprite_index = bi::choose({299, 300, 301});
    L(2); bi::path_start({bi::choose({4, 5}), bi::random_range({0.5, 2.5}), kContinue, false});
}

TXL_EVENT(obj_butterfly, Step_0) { L(1); self.image_speed = bi::variable_instance_get({self.id, "path_speed"}) * 0.75; }
