// A mushroom cap on a stem that sinks under the player who lands on it, drops 15 steps later and,
// once fallen below the view, is back at its start when that is out of view. Its stem always
// reaches below the room, so it looks rooted whatever its height.
#include "Platforms_Shared.h"

using namespace platforms;

// Frame 0 is the cap, frame 1 the strip the stem is stretched from.
TXL_EVENT(obj_platform_mushroom_falling, Create_0) {
    L(1); self[v::ready] = kAtRest;
          self.image_speed = 0;
}

// The moving semisolid's carrying, the markers, the fall, then the rider held to the cap in every
// state.
TXL_EVENT(obj_platform_mushroom_falling, Step_2) {
    L(1); bi::event_inherited();
    L(2); SteerByMarkers(self);
    L(3); FallControl(self);
    L(4); RiderCarry(self, kFalling);
}

TXL_EVENT(obj_platform_mushroom_falling, Alarm_0) { L(1); self.vspeed += kDropBoost; }

TXL_EVENT(obj_platform_mushroom_falling, Alarm_1) { L(1); ComeBackWhenUnseen(self); }

// The stem starts 16 rows under the cap's y and ends 16 rows under the room's bottom.
TXL_EVENT(obj_platform_mushroom_falling, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, 0, bi::round(self.x), bi::round(self.y), 1, 1, 0, 0xFFFFFF, 1});
    L(2); bi::draw_sprite_stretched({self.sprite_index, 1, self.x, self.y + 16, bi::sprite_get_width(self.sprite_index),
                                     txl::BuiltinGlobal(v::room_height) - self.y});
}
