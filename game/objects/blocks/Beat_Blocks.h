// The beat blocks: 240 quiet steps, a beep at the alarm and at the first two ends of the
// animation, and at the third the switch between solid (the colour sprite, with a solid in
// `mysolid`) and passable (the outline). Heard only within 16 pixels of the view.
#pragma once

#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace blocks {
constexpr int kBeepSound = 10, kBeatSwitchSound = 32;
constexpr int kBeatBlue = 180, kBeatOutline = 181, kBeatRed = 182;
constexpr int kBeatWait = 240, kBeats = 2, kBeatMargin = 16;
constexpr double kBeatSpeed = 0.2;

inline void BeatQuiet(txl::Instance self) {
    self.image_speed = 0;
    self.image_index = 0;
    self[v::beep] = kBeats;
    self.alarm[0] = kBeatWait;
}

inline void PlayNearView(int sound) {
    if (!scr::outside_view(kBeatMargin).Truthy()) Play(sound);
}

inline void BeatAnimationEnd(txl::Instance self, int colour) {
    if (self[v::beep] > 0) {
        self[v::beep] -= 1;
        PlayNearView(kBeepSound);
        return;
    }
    PlayNearView(kBeatSwitchSound);
    if (self.sprite_index == colour) {
        self.sprite_index = kBeatOutline;
        TXL_WITH(self[v::mysolid]) bi::instance_destroy();
    } else {
        self.sprite_index = colour;
        self[v::mysolid] = scr::instance_create({self.x, self.y, obj::obj_solid});
    }
    BeatQuiet(self);
}
}  // namespace blocks
