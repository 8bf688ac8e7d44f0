// What the lights share: the blend modes the light pass runs under, the lava strips' fixed
// colour, the view values the disco lights read and the radius test that picks a light's way of
// cutting into the darkness.
#pragma once

#include "Effects_Shared.h"

namespace effects {

constexpr int kSubtract = 3;  // blend mode 3: destination x (1 - source colour)
constexpr int kLightSprite = 696;
constexpr double kLightSpriteRadius = 150;  // the light sprite's falloff reaches its edge at 150 pixels
constexpr int kShapeEvent = 15;             // user event 15: a light that draws its own shape

// The lava lights ignore their creators' tint: always orange.
inline Value LavaLightColour() { return bi::make_colour_rgb({255, 64, 0}); }

// A view value of view 0, as the disco lights place themselves.
inline Value FirstView(int what) { return scr::__view_get({what, 0}); }

// Only a number above 0 draws the light sprite; a missing radius, or one that is not a number,
// goes to the light's own shape.
inline bool RadialLight(txl::Instance self) {
    const Value radius = self[v::radius];
    return radius.IsNumber() && radius > 0;
}

// A tide's light: a shape of its own (radius 0), no offsets, no tide yet.
inline void StartTideLight(txl::Instance self) {
    self[v::radius] = 0;
    self[v::xoffset] = 0;
    self[v::yoffset] = 0;
    self[v::target] = -4;
}

// A tide's light ends in the step its tide is gone; until then it sits on the tide, `drop`
// pixels down.
inline void FollowTide(txl::Instance self, double drop) {
    if (!bi::instance_exists(self[v::target]).Truthy()) {
        bi::instance_destroy();
        return;
    }
    const Value target = self[v::target];
    self.x = txl::Of(target).x;
    self.y = txl::Of(target).y + drop;
}

}  // namespace effects
