// A door. Up pressed in front of it while it is closed and unlocked takes the player through; a
// locked one shows the padlock until a carried key opens it for good.
#include "Doors.h"

using namespace level_control;

namespace {
constexpr DoorKind kDoor{DoorUnlocked, true};
}  // namespace

TXL_EVENT(obj_door, Create_0) {
    DoorDefaults(self, 0);
    L(4); self[v::lock] = 0;
    L(5); self.alarm[0] = 2;
}

// The room's creation code has locked it by now: a door opened on an earlier visit opens again.
TXL_EVENT(obj_door, Alarm_0) {
    L(1); if (self[v::lock] == 1 && bi::ds_map_exists({G[v::doors], self.id}).Truthy()) {
              self[v::lock] = 0;
              self.sprite_index = kUnlockedDoorSprite;
          }
}

TXL_EVENT(obj_door, Step_0) { DoorEntry(self, kDoor); }

// A lying or thrown key, or any key at an open door, is left alone.
TXL_COLLISION(obj_door, obj_key) {
    L(1); if (!(self[v::lock] == 1 && other[v::held] == true)) return;
    L(2); scr::audio_stop_play_sound({kUnlockSound, 0, false});
    L(3); self.sprite_index = kUnlockedDoorSprite;
          self[v::lock] = 0;
    L(4); TXL_WITH(other) {
              scr::audio_stop_play_sound({kKeyGoneSound, 0, false});
              txl::Of(scr::instance_create({self.x, self.y + 8, obj::obj_smoke})).sprite_index = kDoorSmokeSprite;
              bi::instance_destroy();
          }
    L(5); txl::Of(scr::instance_create({self.x + 8, self.y, obj::obj_smoke})).sprite_index = kDoorSmokeSprite;
    L(6); bi::ds_map_add({G[v::doors], self.id, 1});
}

TXL_EVENT(obj_door, Other_7) { DoorOpened(self); }

TXL_EVENT(obj_door, Draw_0) {
    DrawDoor(self);
    L(2); if (self[v::lock] == 1) bi::draw_sprite({kPadlockSprite, -1, self.x, self.y});
}
