// What the doors share: up pressed in front of a closed door hands the player over to the door
// player in one step; the opening animation, where a door has one, starts its 32-step countdown.
// A locked door takes a carried key, and the ids of opened doors are kept in `global.doors` so a
// door opened once opens again two steps into every later visit.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace level_control {
constexpr int kDoorSound = 42, kUnlockSound = 70, kKeyGoneSound = 24;
constexpr int kUnlockedDoorSprite = 423, kPadlockSprite = 424, kDoorSmokeSprite = 1313;
constexpr int kSwitchOutlineSprite = 425, kSwitchDoorSprite = 426;
constexpr int kDoorUp = 0, kCapeFlight = 2, kDoorClimbing = 3;
constexpr int kDoorCountdown = 32, kBossDoorCountdown = 4, kOpenFrame = 2;
constexpr double kDoorOpening = 0.2, kOutlineSpeed = 0.1;

// Closed: still at its first frame. Opening or held open it takes nobody.
inline bool DoorClosed(txl::Instance self) { return self.image_speed == 0 && self.image_index == 0; }
// A `lock` that is not a number is no lock, but no such door opens either.
inline bool DoorUnlocked(txl::Instance self) { return DoorClosed(self) && self[v::lock] == 0; }

struct DoorKind {
    // What must hold of the door before the player is looked for.
    bool (*ready)(txl::Instance self);
    // A door without animation starts the door player's countdown itself, at the press.
    bool animates;
};

inline void DoorDefaults(txl::Instance self, double speed) {
    L(1); self[v::destination] = -4;
    L(2); self[v::exit_id] = -1;
    L(3); self.image_speed = speed;
}

// Up is tested first and the door's own state next, so the box test runs only on a real press.
inline void DoorEntry(txl::Instance self, const DoorKind& kind) {
    L(1); if (!scr::input_check_pressed(kDoorUp).Truthy()) return;
    L(2); if (!kind.ready(self)) return;
    L(4); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
    L(5); self[v::player] = bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom,
                                                     obj::obj_playerparent, false, false});
    L(6); if (!Value(self[v::player]).Truthy()) return;
          txl::Instance player = txl::Of(self[v::player]);
    // A jumping or falling player goes in; one flying with the cape or climbing does not.
    L(7); if (player[v::state] == kCapeFlight || player[v::state] == kDoorClimbing) return;
    L(8); scr::audio_stop_play_sound({kDoorSound, 0, false});
    L(9); if (kind.animates) self.image_speed = kDoorOpening;
    L(10); self[v::warpme] = scr::instance_create({player.x, player.y, obj::obj_player_door});
           txl::Instance door = txl::Of(self[v::warpme]);
    L(11); door.image_xscale = player[v::xscale];
           door[v::isflashing] = player[v::isflashing];
           if (!(self[v::destination] == -4)) door[v::destination] = self[v::destination];
           door[v::my_door] = self.id;
           door[v::exit_id] = self[v::exit_id];
    L(12); TXL_WITH(Value(obj::obj_playerparent)) bi::instance_destroy();
    L(13); if (!kind.animates) TXL_WITH(Value(obj::obj_player_door)) self.alarm[0] = kBossDoorCountdown;
}

// The door stays open at its open frame until the room is left or a trip here closes it.
inline void DoorOpened(txl::Instance self) {
    L(1); self.image_speed = 0;
          self.image_index = kOpenFrame;
    L(2); TXL_WITH(Value(obj::obj_player_door)) self.alarm[0] = kDoorCountdown;
}

// Drawn at the sprite's own size, whatever the door's scale or angle.
inline void DrawDoor(txl::Instance self) { L(1); bi::draw_sprite({self.sprite_index, -1, self.x, self.y}); }
}  // namespace level_control
