// What the water's distortion objects and bubbles share: the distortion shader and its map's
// neutral colour, a swimmer drawn at its own scale times its `scale`, the bubbles' path and frames.
#pragma once

#include "Effects_Shared.h"
#include "Facade_Asset.h"

namespace effects {

constexpr int kDistortionShader = 25;
constexpr int kBubblePathRepeat = 2;  // path end action: run again from where it ended
constexpr int kBubbleLoopFrom = 2;    // frames 0 and 1 play once

// A bubble's Create: its frame rate, then its path from where it is, run again at each end.
inline void StartBubble(txl::Instance self, double imageSpeed, int path, const Value& speed) {
    self.image_speed = imageSpeed;
    bi::path_start({path, speed, kBubblePathRepeat, false});
}

inline Value WaterSprite(int index) { return txl::AssetRef(txl::AssetKind::Sprite, index); }
// The map's clear colour: red and green at their midpoint move nothing.
inline Value NeutralMapColour() { return bi::make_colour_rgb({127, 127, 255}); }

// One frame of the swimmer (self), scaled by its own `scale` as well as its image scale.
inline void DrawSwimmerFrame(txl::Instance self, int frame, const Value& x, const Value& y, double alpha) {
    bi::draw_sprite_ext({self.sprite_index, frame, x, y, Value(self.image_xscale) * self[v::scale],
                         Value(self.image_yscale) * self[v::scale], self.image_angle, kWhite, alpha});
}

}  // namespace effects
