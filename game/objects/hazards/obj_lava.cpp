// An area of deadly liquid, stretched over the area from its top-left corner. Its sprite picks the
// liquid: lava glows and throws blobs, poison shows through; either kills a player at a touch.
// Two steps after it is made it measures itself, lights itself where the level has a controller
// and keeps only its surface band as its collision box.
#include "Hazards_Shared.h"

using namespace hazards;

TXL_EVENT(obj_lava, Create_0) {
    L(1); self.image_speed = 0.1;
          self.image_index = 1;
    L(2); self[v::hh] = 0;
    L(3); self.alarm[0] = 2;
          self.alarm[1] = 30;
    L(4); self[v::ht] = 0;
}

TXL_EVENT(obj_lava, Alarm_0) {
    L(1); self[v::hh] = SpriteHeight() - 1;
    L(2); if (bi::instance_exists(obj::obj_levelcontrol).Truthy()) {
              const Value colour = self.sprite_index == kLavaSprite ? Orange() : Violet();
        L(3); TXL_WITH(scr::instance_create({self.x, self.y, obj::obj_light_static})) {
                  self[v::radius] = 0;
                  self.sprite_index = kSurfaceLightSprite;
                  self.image_xscale = other.image_xscale;
                  self.image_yscale = 1;
                  self.image_blend = colour;
              }
        L(4); TXL_WITH(scr::instance_create({self.x, self.y + 16, obj::obj_light_static})) {
                  self[v::radius] = 0;
                  self.sprite_index = kBodyLightSprite;
                  self.image_xscale = other.image_xscale;
                  self.image_yscale = other[v::hh] - 16;
                  self.image_blend = colour;
              }
          }
    L(5); if (self.image_yscale > 1) self.image_yscale = 1;
}

// A blob every 15 to 30 steps from anywhere along a visible lava surface but its outer 4 pixels.
TXL_EVENT(obj_lava, Alarm_1) {
    L(1); self.alarm[1] = 15 + bi::round(bi::random_range({0, 15}));
    L(2); if (self.visible == true && self.sprite_index == kLavaSprite)
              scr::instance_create({self.x + bi::random_range({4, SpriteWidth() - 4}), self.y, obj::obj_blob});
}

// No star, mount or form saves the player.
TXL_COLLISION(obj_lava, obj_playerparent) {
    L(1); scr::instance_create({other.x, other.y, obj::obj_player_dead});
    L(2); TXL_WITH(other) bi::instance_destroy();
}

TXL_EVENT(obj_lava, Other_7) { L(1); self.image_index = 1; }

TXL_EVENT(obj_lava, Draw_0) {
    L(1); bi::event_inherited();
    L(2); if (self.sprite_index == kLavaSprite) {
              DrawGlow(self.x, self.y, bi::sprite_get_width(kGlowSprite) * self.image_xscale, self[v::ht] + 8);
              DrawPiece(self, 1);
          } else if (self.sprite_index == kPoisonSprite) {
        L(3);     DrawPiece(self, 0.6);
          }
}
