// The last picture of a cleared level: black over the view with a round hole on the walk-off
// player that shrinks to nothing, then the level is left (to the map, or on through the tutorial).
#include "Goal_Shared.h"

using namespace level_control;

namespace {
constexpr int kViewX = 0, kViewY = 1, kViewW = 2, kViewH = 3;
constexpr double kOpen = 250, kShrink = 3.125;
constexpr int kSubtract = 3, kNormal = 0, kSegments = 64;
constexpr int kPixelateSteps = 60;

void Leave(txl::Instance self) {
    L(1); if (G[v::tutorial] == false) {
              TXL_WITH(Value(obj::obj_controller)) self[v::pixelate] = kPixelateSteps;
              scr::wmap_return();
              G[v::rank] = 1;
          } else {
        L(2); for (int k = 0; k < 3; ++k) G[v::starcoins] = G[v::starcoins] + G[v::tcoin][k];
              G[v::hits] = 0;
              G[v::retries] = 0;
              G[v::tcoin] = bi::array_create({3, 0});
              bi::room_goto_next();
          }
    L(3); G[v::speedlines] = true;
}
}  // namespace

TXL_EVENT(obj_goal_curtain, Create_0) {
    // A room without a view has no view size: the room's size covers it instead of a surface the
    // runtime refuses.
    L(1); Value w = scr::__view_get({kViewW, 0}), h = scr::__view_get({kViewH, 0});
          if (!(w > 0) || !(h > 0)) {
              w = txl::BuiltinGlobal(v::room_width);
              h = txl::BuiltinGlobal(v::room_height);
          }
          self[v::surf] = bi::surface_create({w, h});
    L(2); self[v::surf_colour] = kBlack;
          self[v::scale] = kOpen;
}

TXL_EVENT(obj_goal_curtain, Step_0) {
    L(1); bi::event_user(0);
    L(2); if (bi::surface_exists(self[v::surf]).Truthy()) {
              bi::surface_set_target(self[v::surf]);
              bi::draw_clear(self[v::surf_colour]);
              scr::draw_set_blend_mode(kSubtract);
              bi::draw_set_circle_precision(kSegments);
              bi::draw_circle_colour({self.x - scr::__view_get({kViewX, 0}), self.y - scr::__view_get({kViewY, 0}),
                                      self[v::scale], kWhite, kWhite, false});
              scr::draw_set_blend_mode(kNormal);
              bi::surface_reset_target();
          } else {
        // A lost surface comes back at the room's size; only its view-sized corner is seen.
        L(3); self[v::surf] = bi::surface_create({txl::BuiltinGlobal(v::room_width), txl::BuiltinGlobal(v::room_height)});
          }
}

TXL_EVENT(obj_goal_curtain, Other_10) {
    // Without a walk-off player the hole stays where it was rather than failing on its position.
    L(1); if (bi::instance_exists(obj::obj_player_clear).Truthy()) {
              txl::Instance clear = txl::Of(Value(obj::obj_player_clear));
              self.x = bi::round(clear.x);
              self.y = bi::round(clear.y);
          }
    L(2); self[v::scale] = self[v::scale] - kShrink;
    L(3); if (self[v::scale] < 0) Leave(self);
}

TXL_EVENT(obj_goal_curtain, Draw_0) {
    L(1); bi::draw_surface({self[v::surf], scr::__view_get({kViewX, 0}), scr::__view_get({kViewY, 0})});
}
