// The stomped worker turning into its hat: its animation plays once, then the hat lies 16 lower.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr double kHatDrop = 16;
}  // namespace

// Animation end.
TXL_EVENT(obj_worker_transform, Other_7) {
    L(1); scr::instance_create({self.x, self.y + kHatDrop, obj::obj_worker_hat});
    L(2); bi::instance_destroy();
}
