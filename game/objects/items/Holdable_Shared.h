// What the carried objects share: the input actions and user events of the carry protocol, and
// the switches' press, light and end.
#pragma once

#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace items {
constexpr int kNoone = -4;
constexpr int kUpAction = 0, kDownAction = 1, kRunAction = 5;
constexpr int kPressEvent = 1, kThrowEvent = 2, kChooseFollowEvent = 13;
constexpr int kKickSound = 72;
constexpr int kMaskBig = 7034;
// A lift out of a slope a pixel at a time ends after this many: a slope scaled past any room
// would otherwise hold the step for ever.
constexpr int kMostLift = 1 << 16;
}  // namespace items

// The carried switches: the Q-switch, the grey switch and the assistant switch. Each has a light
// while the room has a lighting controller, cannot be touched once pressed, and 60 steps after
// its press leaves a puff of smoke and goes.
namespace items {
constexpr int kSwitchPressSound = 122;
constexpr int kSwitchSmokeSprite = 1313;
constexpr int kPressedSteps = 60;

// After the inherited Create: the light that follows the switch, or none.
inline void SwitchLight(txl::Instance self) {
    if (bi::instance_exists(obj::obj_lightcontrol).Truthy()) {
        self[v::mylight] = scr::instance_create({0, 0, obj::obj_light_npc});
        TXL_WITH(self[v::mylight]) self[v::target] = other.id;
    } else {
        self[v::mylight] = kNoone;
    }
}

// After the inherited Destroy: the light goes with it.
inline void SwitchLightOut(txl::Instance self) {
    if (!(self[v::mylight] == kNoone)) TXL_WITH(self[v::mylight]) bi::instance_destroy();
}

inline void SwitchEnd(txl::Instance self) {
    txl::Of(scr::instance_create({self.x, self.y + 8, obj::obj_smoke})).sprite_index = kSwitchSmokeSprite;
    bi::instance_destroy();
}

// The press's start, common to the three: the sound (the grey switch's stops a copy already
// playing), the shake without rumble, the flat sprite and the end's countdown.
inline void SwitchPressed(txl::Instance self, int pressedSprite, bool restartSound) {
    if (restartSound) Play(kSwitchPressSound);
    else bi::audio_play_sound({kSwitchPressSound, 0, false});
    scr::init_shake(kSwitchPressSound);
    self.sprite_index = pressedSprite;
    self.alarm[0] = kPressedSteps;
}

// The press's end: every player stops where it is.
inline void PlayersStop(txl::Instance self) { TXL_WITH(Value(obj::obj_playerparent)) self.vspeed = 0; }
}  // namespace items

// The switch blocks: solid through an invisible solid of their own while they are active, an
// animated outline otherwise; active while the level controller's Q-switch flag is the one each
// follows (1 for the off block, 0 for the on block).
namespace items {
constexpr double kOutlineSpeed = 0.15;

inline bool SwitchBlockActive(double activeWhen) {
    return txl::Of(Value(obj::obj_levelcontrol))[v::switchon] == activeWhen;
}

// Its Create after the sprite: the state the controller's flag gives, or none without a controller.
inline void SwitchBlockStart(txl::Instance self, double activeWhen) {
    self.image_speed = 0;
    self[v::mysolid] = kNoone;
    if (!bi::instance_exists(obj::obj_levelcontrol).Truthy()) return;
    if (SwitchBlockActive(activeWhen)) {
        self[v::mysolid] = scr::instance_create({self.x, self.y, obj::obj_solid});
        self.image_index = 0;
    } else {
        self[v::mysolid] = kNoone;
        self.image_speed = kOutlineSpeed;
    }
}

// Every step, within one step of the flag: the solid made or removed.
inline void SwitchBlockFollow(txl::Instance self, double activeWhen) {
    if (!bi::instance_exists(obj::obj_levelcontrol).Truthy()) return;
    if (SwitchBlockActive(activeWhen)) {
        self.image_speed = 0;
        self.image_index = 0;
        if (self[v::mysolid] == kNoone) self[v::mysolid] = scr::instance_create({self.x, self.y, obj::obj_solid});
    } else {
        self.image_speed = kOutlineSpeed;
        if (!(self[v::mysolid] == kNoone)) {
            TXL_WITH(self[v::mysolid]) bi::instance_destroy();
            self[v::mysolid] = kNoone;
        }
    }
}
}  // namespace items
