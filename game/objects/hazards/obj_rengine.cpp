// A rocket engine's nozzle, a solid block, firing a flame on a cycle: 120 steps dark, the
// ignition, 180 steps burning and 10 dying down. Alone it repeats; with alternate engines in the
// room it hands the next burn to them. The shown flame hurts.
#include "Hazards_Shared.h"

using namespace hazards;

TXL_EVENT(obj_rengine, Create_0) {
    L(1); self.alarm[0] = kDark;
    L(2); self[v::light] = -1;
    L(3); scr::instance_create({self.x - 8, self.y - 8, obj::obj_solid});
}

// Light up: a light where the level has lighting, the ignition played once, the burner sound
// once near the view.
TXL_EVENT(obj_rengine, Alarm_0) {
    L(1); if (bi::instance_exists(obj::obj_lightcontrol).Truthy()) {
              self[v::light] = scr::instance_create({self.x, self.y, obj::obj_light_rengine});
              TXL_WITH(self[v::light]) {
                  self.image_speed = 0;
                  self.image_index = 0;
                  self.image_angle = other.image_angle;
                  self.image_blend = bi::make_colour_rgb({255, 128, 0});
              }
          }
    L(2); self.sprite_index = kIgnitionSprite;
          self.image_speed = 0.5;
          self.visible = true;
    L(3); if (!scr::outside_view({64}).Truthy() && !bi::audio_is_playing(kBurnerSound).Truthy())
              Sound(kBurnerSound);
}

// Start to die down: the ignition's frame 3, one frame less every 4 steps from 2 steps on.
TXL_EVENT(obj_rengine, Alarm_1) {
    L(1); self.sprite_index = kIgnitionSprite;
          self.image_speed = 0;
          self.image_index = 3;
    L(2); self.alarm[2] = 2;
    L(3); if (self[v::light] != -1) txl::Of(self[v::light]).image_index = 0;
}

// At frame 1 the burn ends; the alternates burn next, else this engine again.
TXL_EVENT(obj_rengine, Alarm_2) {
    RengineDieDown(self, [&] {
        if (bi::instance_exists(obj::obj_rengine_alt).Truthy()) {
            TXL_WITH(Value(obj::obj_rengine_alt)) self.alarm[0] = kDark;
        } else {
            self.alarm[0] = kDark;
        }
    });
}

TXL_COLLISION(obj_rengine, obj_playerparent) { RengineContact(self, other); }

// The ignition ran through: burn for 180 steps.
TXL_EVENT(obj_rengine, Other_7) { RengineAnimationEnd(self); }

TXL_EVENT(obj_rengine, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y), 1, 1,
                               self.image_angle, kWhite, self.image_alpha});
}
