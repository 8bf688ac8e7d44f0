// The straight plant fireball: 1.5 pixels a step the way its plant aims it, gone 16 pixels past
// any side of the view it is drawn in.
#include "Plants_Shared.h"

using namespace enemies;

namespace {
constexpr double kSpeed = 1.5, kViewMargin = 16;
constexpr int kFrontDepth = -1, kFrontAfter = 6;
}  // namespace

// To the right until the plant gives it a direction.
TXL_EVENT(obj_plantfire, Create_0) {
    L(1); self.speed = kSpeed;
    L(2); self.image_speed = 0.2;
    L(3); self.alarm[0] = kFrontAfter;
    FireballLight(self);
}

TXL_EVENT(obj_plantfire, Destroy_0) { FireballDropLight(self); }

TXL_EVENT(obj_plantfire, Alarm_0) { L(1); self.depth = kFrontDepth; }

TXL_EVENT(obj_plantfire, Step_0) {
    L(1); if (scr::outside_view({kViewMargin}).Truthy()) bi::instance_destroy();
}

TXL_COLLISION(obj_plantfire, obj_playerparent) { FireballHurt(self, other); }

TXL_EVENT(obj_plantfire, Draw_0) { FireballDraw(self); }
