// The goal's dusk: the view darkens over 161 steps and holds, the foreground tiles and the front
// post darken with it and the tide and rain overlays fade out; the walk-off player's `fade` 2
// brings the light back at twice the speed, and the fade goes.
#include "Goal_Shared.h"

using namespace level_control;

namespace {
constexpr int kOverlaySprite = 1389;
constexpr int kDarkening = 0, kHolding = 1, kBrightening = 2;
constexpr double kDarken = 0.00625, kBrighten = 0.0125;
constexpr int kForegroundDepth = -6;
constexpr int kViewX = 0, kViewY = 1, kViewW = 2;

// The tides and rain move against the dusk by `overlay` a step, a tide's own overlay by its
// strength over `share`; nothing clamps them, a whole dusk and dawn leave them near where they were.
void Overlays(txl::Instance self, double overlay, double share) {
    if (bi::instance_exists(obj::obj_water_tides).Truthy())
        TXL_WITH(Value(obj::obj_water_tides)) {
            self.image_alpha = self.image_alpha + overlay;
            if (bi::variable_instance_exists({self.id, "alpha"}).Truthy())
                self[v::alpha] = self[v::alpha] + self[v::alphaval] / share;
        }
    if (bi::instance_exists(obj::obj_rainmaker).Truthy())
        TXL_WITH(Value(obj::obj_rainmaker)) self[v::alpha] = self[v::alpha] + overlay;
}
}  // namespace

TXL_EVENT(obj_goal_fade, Create_0) {
    L(1); self.image_alpha = 0;
          self[v::fade] = kDarkening;
          self.alarm[0] = 1;
}

TXL_EVENT(obj_goal_fade, Alarm_0) {
    L(1); const Value alpha = self.image_alpha;
          TXL_WITH(Value(obj::obj_goal_gate_front)) self[v::alpha] = alpha;
    L(2); self.alarm[0] = 1;
    L(3); if (self[v::fade] == kDarkening) {
              self.image_alpha = self.image_alpha + kDarken;
              if (self.image_alpha > 1) {
                  self.image_alpha = 1;
                  self[v::fade] = kHolding;
              }
              Overlays(self, -kDarken, -100);
    // Gone at the end of the dawn, yet the step runs on: the tiles get their white back.
    L(4); } else if (self[v::fade] == kBrightening) {
              self.image_alpha = self.image_alpha - kBrighten;
              if (self.image_alpha < 0) {
                  self.image_alpha = 0;
                  bi::instance_destroy();
              }
              Overlays(self, kBrighten, 50);
          }
    L(5); const Value tiles = scr::tile_get_ids_at_depth(kForegroundDepth);
          const Value tint = bi::merge_colour({kWhite, kBlack, self.image_alpha});
          const Value n = bi::array_length_1d(tiles);
          for (int i = 0; Value(i) < n; ++i)
              if (scr::tile_exists(bi::array_get({tiles, i})).Truthy()) scr::tile_set_blend({bi::array_get({tiles, i}), tint});
}

TXL_EVENT(obj_goal_fade, Draw_0) {
    L(1); const Value x = scr::__view_get({kViewX, 0}) + scr::__view_get({kViewW, 0}) / 2;
          bi::draw_sprite_ext({kOverlaySprite, self.image_index, x, scr::__view_get({kViewY, 0}), 1, 1, 0, kWhite,
                               self.image_alpha});
}
