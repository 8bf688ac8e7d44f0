// The drifting ghost: hangs still until it comes near the view, then drifts a pixel a step toward
// the player for good; once it has been well inside the view, leaving it removes it.
#include "Enemies_Shared.h"
#include "../actors/Actor_Constants.h"

using namespace enemies;

namespace {
constexpr double kMargin = 16;

// Whether the origin lies in the current view grown (or, negative, shrunk) by `grow` on every side,
// edges included; the view is read afresh, so a scrolling view counts where it is now.
bool InViewGrownBy(txl::Instance self, double grow) {
    const Value view = txl::BuiltinGlobal(v::view_current);
    const Value left = scr::__view_get({actors::kViewX, view}), top = scr::__view_get({actors::kViewY, view});
    const Value width = scr::__view_get({actors::kViewW, view}), height = scr::__view_get({actors::kViewH, view});
    return bi::point_in_rectangle({self.x, self.y, left - grow, top - grow, left + width + grow, top + height + grow})
        .Truthy();
}
}  // namespace

TXL_EVENT(obj_eerie, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 3;
          self[v::stomp] = 2;
          self[v::edible] = 2;
    L(3); self[v::deathsprite] = self.sprite_index;
          self[v::stompsprite] = self.sprite_index;
    L(4); self.image_speed = 0.125;
    L(5); self[v::activated] = false;
          self.hspeed = 0;
}

// Its own motion only: the enemy parent's step (gravity, terrain) is not run.
TXL_EVENT(obj_eerie, Step_0) {
    L(1); if (InViewGrownBy(self, kMargin) && self[v::activated] == false) {
              self[v::activated] = true;
              if (bi::instance_exists(obj::obj_playerparent).Truthy() && self.x > txl::Of(obj::obj_playerparent).x)
                  self.hspeed = -1;
              else self.hspeed = 1;
          }
    L(2); self[v::xscale] = self.hspeed < 0 ? -1 : 1;
    L(3); if (self[v::activated] == 1 && InViewGrownBy(self, -kMargin)) self[v::activated] = 2;
    L(4); if (scr::outside_view({kMargin}).Truthy() && self[v::activated] == 2) bi::instance_destroy();
}

TXL_EVENT(obj_eerie, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y), self[v::xscale],
                               1, 0, kWhite, 1});
}
