// The stretching ghost's ceiling twin: the same cycle hanging from a ceiling, turning where the
// ceiling ahead ends.
#include "Stretch_Ghosts_Shared.h"

using namespace enemies;

namespace {
// The ceiling is looked for from 4 to 20 pixels above its origin.
constexpr double kCeilingNear = 4, kCeilingFar = 20;
}  // namespace

TXL_EVENT(obj_boostretch_ceiling, Step_0) {
    L(1); StretchGlide(self, self.y - kCeilingNear, self.y - kCeilingFar, obj::obj_solid);
}

TXL_EVENT(obj_boostretch_ceiling, Other_10) { L(1); StretchPuff(self, -kStretchPuff); }
