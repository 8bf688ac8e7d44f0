// The slime bubble: it waits where it is placed until the view comes near (up to 64 pixels above
// it, 32 to either side, not below), then drifts a pixel a step towards the player (right with
// none) on a wide, slow wave about its placed height. Once it has been 32 pixels inside the view
// it goes as soon as it is 32 pixels past either side. It and its corpse are translucent.
#include "Enemies_Shared.h"
#include "../effects/Effects_Shared.h"

using namespace enemies;

namespace {
constexpr double kSideMargin = 32, kAboveMargin = 64, kWaveRate = 0.0225, kWaveHeight = 48, kAlpha = 0.7;
constexpr int kSeen = 2;

using effects::CurrentView;
}  // namespace

// The ghost family's flags, its activation stage and wave timer.
TXL_EVENT(obj_slimebubble, Create_0) { L(1); bi::event_inherited(); }

// In place of the ghost family's steps.
TXL_EVENT(obj_slimebubble, Step_0) {
    const Value vx = CurrentView(effects::kViewX), vy = CurrentView(effects::kViewY);
    const Value vw = CurrentView(effects::kViewW), vh = CurrentView(effects::kViewH);
    L(1); if (bi::point_in_rectangle({self.x, self.y, vx - kSideMargin, vy - kAboveMargin, vx + vw + kSideMargin, vy + vh})
                  .Truthy() &&
              self[v::activated] == false) {
              self[v::activated] = true;
              if (bi::instance_exists(obj::obj_playerparent).Truthy() && self.x > txl::Of(obj::obj_playerparent).x)
                  self.hspeed = -1;
              else self.hspeed = 1;
          }
    // Set from the placed height, never added up.
    L(2); if (self.hspeed != 0) {
              self.y = self.ystart + bi::sin(self[v::timer] * kWaveRate) * kWaveHeight;
              self[v::timer] += 1;
          }
    L(3); if (self[v::activated] == 1 &&
              bi::point_in_rectangle({self.x, self.y, vx + kSideMargin, vy, vx + vw - kSideMargin, vy + vh}).Truthy())
              self[v::activated] = kSeen;
    // Past a side only: above or below the view it stays.
    L(4); if (self[v::activated] == kSeen && (self.x < vx - kSideMargin || self.x > vx + vw + kSideMargin))
              bi::instance_destroy();
}

TXL_EVENT(obj_slimebubble, Other_10) {
    L(1); bi::event_inherited();
    L(2); txl::Of(self[v::imdead]).image_alpha = kAlpha;
}

// Never mirrored, always translucent.
TXL_EVENT(obj_slimebubble, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), 1, 1, 0, kWhite, kAlpha});
}
