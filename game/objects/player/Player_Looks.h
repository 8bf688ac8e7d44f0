// What the characters' End Steps share: the pose the parent's movement left behind turned into a
// sprite, its animation and frame, the collision mask, the ice underfoot, and the worn cape kept
// in step (its pose, height and depth). The characters differ only in the few poses named here.
#pragma once

#include "scripts/player/Player_Constants.h"

#include <optional>

namespace player_looks {

// The collision masks of the big and the small forms.
constexpr int kMaskBig = 7034, kMaskSmall = 7035;

// What one character shows in its own way.
struct Character {
    // The jump pose in the air when not shooting (not spinning, not swimming).
    void (*jump)(txl::Instance self);
    // The jump pose while carrying something.
    void (*holdJump)(txl::Instance self);
    // Anything more while walking or running (nullptr: nothing).
    void (*walking)(txl::Instance self);
    // The stunned player's cape sprite.
    int stunCape;
    // A carried-swim pose that is not stroking animates at this speed, on frame 0.
    double holdSwimIdleSpeed;
};

// A pose: its sprite, and its animation speed and frame where given.
inline void Show(txl::Instance self, const Value& sprite, std::optional<double> speed = {}, std::optional<double> frame = {}) {
    self.sprite_index = sprite;
    if (speed) self.image_speed = *speed;
    if (frame) self.image_index = *frame;
}

// The whole End Step pass of a character.
void PickLook(txl::Instance self, const Character& character);

// A climber that keeps moving loops from frame 1, never showing frame 0 again.
void LoopClimb(txl::Instance self);

}  // namespace player_looks
