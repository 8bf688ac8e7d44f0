// What the scene card and its backdrop share: the letterboxed card picture with its sliding
// layer, and the slide back to the centre. The card is a 320x180 surface of its own laid over
// the view 30 pixels down, so a 320x240 view keeps a black bar above and below it.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace cutscenes {

constexpr int kCardWidth = 320, kCardHeight = 180, kCardTop = 30;
constexpr int kSlideSteps = 60;
constexpr int kBlack = 0;
constexpr int kJump = 4;
constexpr int kNoone = -4;

// Create's first step: the layer centred, no skip yet, no surface, no end action.
inline void StartCard(txl::Instance self) {
    L(1); self[v::_x] = 0;
          self[v::_y] = 0;
          self[v::start] = false;
          self[v::surf] = -1;
          self[v::end_action] = kNoone;
          self[v::move] = 0;
}

// Each offset that is not 0 eases back to 0: one tween per offset.
inline void SlideToCentre(txl::Instance self) {
    L(1); if (!(self[v::_x] == 0))
              scr::TweenFire({self, G[v::EaseOutQuint], 0, false, 0, kSlideSteps, "_x", self[v::_x], 0});
    L(2); if (!(self[v::_y] == 0))
              scr::TweenFire({self, G[v::EaseOutQuint], 0, false, 0, kSlideSteps, "_y", self[v::_y], 0});
}

// The whole view cleared to black, then the card: frame 0 still, the counter layer (frame 2, when
// the sprite has one and it is wanted) mirrored against the sliding frame 1. A surface that was
// lost is made again.
inline void DrawCard(txl::Instance self, bool counterLayer) {
    L(1); bi::draw_clear(kBlack);
    L(2); if (!bi::surface_exists(self[v::surf]).Truthy()) self[v::surf] = bi::surface_create({kCardWidth, kCardHeight});
    L(3); const Value w = bi::surface_get_width(self[v::surf]);
          const Value h = bi::surface_get_height(self[v::surf]);
    L(4); bi::surface_set_target(self[v::surf]);
          bi::draw_clear(kBlack);
    L(5); bi::draw_sprite({self.sprite_index, 0, w / 2, h / 2});
    L(6); if (counterLayer && bi::sprite_get_number(self.sprite_index) > 2)
              bi::draw_sprite({self.sprite_index, 2, w - (w / 2 + self[v::_x]), h - (h / 2 + self[v::_y])});
    L(7); bi::draw_sprite({self.sprite_index, 1, w / 2 + self[v::_x], h / 2 + self[v::_y]});
    L(8); bi::surface_reset_target();
          bi::draw_surface({self[v::surf], G[v::gx], G[v::gy] + kCardTop});
}

// The card's surface goes with it.
inline void FreeCard(txl::Instance self) {
    if (bi::surface_exists(self[v::surf]).Truthy()) bi::surface_free(self[v::surf]);
    self[v::surf] = -1;
}

}  // namespace cutscenes
