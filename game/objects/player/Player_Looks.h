// What the characters' End Steps share: the pose the parent's movement left behind turned into a
// sprite, its animation and frame, the collision mask, the ice underfoot, and the worn cape kept
// in step (its pose, height and depth). The characters differ only in the few poses named here.
#pragma once

#include "scripts/player/Player_Constants.h"

#include <optional>

namespace player_looks {

// The collision masks of the big and the small forms.
constexpr int kMaskBig = 7034, kMaskSmall = 7035;
// The stunned cape of the characters that show it on its own sprite; the others show the second
// frame of the spinning or the climbing cape.
constexpr int kStunCape = 7023, kSpinCape = 7021, kClimbCape = 314;

// What one character shows in its own way: a row names its poses and what differs from these.
struct Character {
    // The jump pose in the air when not shooting (not spinning, not swimming).
    void (*jump)(txl::Instance self);
    // The jump pose while carrying something.
    void (*holdJump)(txl::Instance self);
    // Anything more while walking or running (nullptr: nothing).
    void (*walking)(txl::Instance self) = nullptr;
    // The stunned player's cape sprite.
    int stunCape = kStunCape;
    // A carried-swim pose that is not stroking animates at this speed, on frame 0.
    double holdSwimIdleSpeed = 0;
    // The balloon form (power-up 2) is a balloon, whatever the pose, and every pose ends with the
    // form's mask (the balloon's, the small or the big one), crouched, stunned or clearing too.
    bool balloon = false;
    // Standing after a shot shows this sprite in every form; without one (-1) only the fire form
    // shows its shooting pose.
    int standShot = -1;
};

// A pose: its sprite, and its animation speed and frame where given.
inline void Show(txl::Instance self, const Value& sprite, std::optional<double> speed = {}, std::optional<double> frame = {}) {
    self.sprite_index = sprite;
    if (speed) self.image_speed = *speed;
    if (frame) self.image_index = *frame;
}

// The walking legs a character keeps in the air after leaving the ground, while its run-on count
// lasts (one less a step, never below 0); false once the count is spent, and nothing shown.
bool RunOn(txl::Instance self);

// The whole End Step pass of a character.
void PickLook(txl::Instance self, const Character& character);

// A climber that keeps moving loops from frame 1, never showing frame 0 again.
void LoopClimb(txl::Instance self);

}  // namespace player_looks
