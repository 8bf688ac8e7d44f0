// What the carried objects share: the input actions and user events of the carry protocol, the
// release throw, the platform of the key and the blue POW, and the switches' press, light and end.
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

inline bool TopEdgeInWater(txl::Instance self) {
    return bi::collision_line({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj::obj_swim, false,
                               false}).Truthy();
}

// The box against the solids: precise or by bounding boxes.
inline bool BoxInSolid(txl::Instance self, bool precise) {
    return bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, obj::obj_solid,
                                    precise, false}).Truthy();
}

inline void KickEffects(txl::Instance self) {
    scr::audio_stop_play_sound({kKickSound, 0, false});
    scr::instance_create({self.x, self.y + 8, obj::obj_spinthump});
}

// The release throw by the holder (or none). Up: thrown up with the kick; down: put down;
// neither: kicked along while the player moves (gently on a slope), else set down beside it.
// Inside a wall it gets no sideways speed and is pushed out from the next step. An object that
// a throw or a kick arms is marked ready right after the spark.
inline void ReleaseThrow(txl::Instance self, const Value& holder, bool arms) {
    const bool any = bi::instance_exists(holder).Truthy();
    const Value hspeed = any ? Value(txl::Of(holder).hspeed) : Value(0);
    const Value xscale = any ? Value(txl::Of(holder)[v::xscale]) : Value(self[v::dir]);
    if (scr::input_check(kUpAction).Truthy()) {
        KickEffects(self);
        if (arms) self[v::ready] = 1;
        if (!BoxInSolid(self, true)) {
            self.hspeed = hspeed / 1.5;
            self.y -= 1;
            self.vspeed = TopEdgeInWater(self) ? -3.5 : -7;
        } else {
            self[v::inwall] = true;
        }
    } else if (scr::input_check(kDownAction).Truthy()) {
        if (BoxInSolid(self, true)) {
            self[v::inwall] = true;
            self.hspeed = 0;
        } else {
            self.hspeed = bi::sign(xscale) * 0.5;
        }
    } else if (BoxInSolid(self, false)) {
        self[v::inwall] = true;
    } else if (hspeed != 0) {
        KickEffects(self);
        if (arms) self[v::ready] = 1;
        self.vspeed = TopEdgeInWater(self) ? -1 : -2;
        const bool slope = bi::collision_line({self.x - 2, self.bbox_bottom - 4, self.x - 2, self.bbox_bottom,
                                               obj::obj_slopeparent, true, false}).Truthy();
        self.hspeed = slope ? bi::sign(xscale) * 0.5 : (hspeed + xscale) / 1.5;
    } else {
        self.hspeed = xscale * 0.5;
    }
    self[v::swimming] = TopEdgeInWater(self);
}

// The one-way platform of the key and the blue POW: on the top while free, out of reach while
// carried; and their pick-up from above, by a run pressed while a player stands on the top.
constexpr double kPlatformLeft = 8, kPlatformAway = -1000;

inline void PlatformOnTop(txl::Instance self) {
    if (!bi::instance_exists(self[v::mytop]).Truthy()) return;
    txl::Instance top = txl::Of(self[v::mytop]);
    top.x = self.x - kPlatformLeft;
    top.y = self.bbox_top + 1;
}

inline void PlatformAway(txl::Instance self) {
    if (!bi::instance_exists(self[v::mytop]).Truthy()) return;
    txl::Instance top = txl::Of(self[v::mytop]);
    top.x = kPlatformAway;
    top.y = kPlatformAway;
}

// The carried object's free state, its own platform out of the way meanwhile: the platform
// reaches into the object's box, and the landing would take it for the ground and never land.
// It is back on the top once the step is done, before anything else moves.
inline void OwnPhysics(txl::Instance self) {
    PlatformAway(self);
    bi::event_inherited();
    PlatformOnTop(self);
}

inline void PickUpFromAbove(txl::Instance self) {
    if (!(scr::input_check_pressed(kRunAction).Truthy() &&
          bi::collision_line({self.bbox_left, self.bbox_top - 1, self.bbox_right, self.bbox_top - 1,
                              obj::obj_playerparent, false, false}).Truthy() &&
          scr::can_hold().Truthy()))
        return;
    TXL_WITH(Value(obj::obj_playerparent)) self[v::holding] = 1;
    self[v::held] = 1;
    self.speed = 0;
    self.gravity = 0;
}
}  // namespace items

// The carried switches: the Q-switch, the grey switch and the assistant switch. Each has a light
// while the room has a lighting controller (the blue POW too), cannot be touched once pressed, and
// 60 steps after its press leaves a puff of smoke and goes.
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
