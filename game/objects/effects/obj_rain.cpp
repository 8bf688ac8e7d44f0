// A rain drop: falls down and to the left at 45 degrees and splashes on water, or on a platform or
// slope it is not drawn in front of; gone once it has fallen a view width below the view's top.
#include "Weather_Shared.h"

using namespace effects;

namespace {
constexpr int kSplashSprite = 1190;
constexpr double kSplashSpeed = 0.3;

// The puff 5 pixels below the drop, playing the splash once.
void Splash(txl::Instance self) {
    const Value puff = scr::instance_create({self.x, self.y + 5, obj::obj_smoke});
    TXL_WITH(puff) {
        self.sprite_index = kSplashSprite;
        self.image_speed = kSplashSpeed;
    }
}
}  // namespace

TXL_EVENT(obj_rain, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self.image_index = bi::choose({0, 1, 2, 3});
    L(3); self.image_alpha = bi::random_range({0.5, 1});
    L(4); self[v::spd] = bi::round(bi::random_range({3, 6}));
    L(5); self.hspeed = -self[v::spd];
    L(6); self.vspeed = self[v::spd];
}

TXL_EVENT(obj_rain, Step_0) { L(1); if (FallenOutOfPlay(self)) bi::instance_destroy(); }

TXL_COLLISION(obj_rain, obj_semisolid) {
    L(1); if (self.depth >= other.depth) {
    L(2);     self.y = other.bbox_top - 5;
    L(3);     Splash(self);
    L(4);     bi::instance_destroy();
          }
}

// No snapping on a slope: the splash is where the drop is.
TXL_COLLISION(obj_rain, obj_slopeparent) {
    L(1); if (self.depth >= other.depth) {
    L(2);     Splash(self);
    L(3);     bi::instance_destroy();
          }
}

// Water catches every drop, whatever its depth.
TXL_COLLISION(obj_rain, obj_swim) {
    L(1); self.y = other.bbox_top - 5;
    L(2); Splash(self);
    L(3); bi::instance_destroy();
}
