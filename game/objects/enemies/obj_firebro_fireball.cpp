// The fire thrower's fireball: thrown level at 3, it spins and bounces along the floor by the
// character's height, hurts the player it touches, sizzles out in liquids, burns out at walls and
// goes beyond the view's sides or bottom.
#include "Fireballs_Shared.h"

using namespace enemies;

namespace {
constexpr int kFireballSprite = 469;
constexpr int kThrowSound = 49;
constexpr double kSpin = 15;
Value NearestPlayer(txl::Instance self) { return bi::instance_nearest({self.x, self.y, obj::obj_playerparent}); }
}  // namespace

// The throw sound where the fireball starts, at the nearest player's height; its light with
// lighting on.
TXL_EVENT(obj_firebro_fireball, Create_0) {
    L(1); bi::event_inherited();
    L(2); const Value nearest = NearestPlayer(self);
          if (nearest != kNoone)
              scr::audio_stop_play_sound_at({kThrowSound, self.x, txl::Of(nearest).y, 64, 32, 2, 0, false});
    L(3); self.image_speed = 0;
    L(4); self[v::mylight] = FireballLight(self, 0, 0);
}

// The light goes with the fireball: left behind, every fireball thrown would leave one glowing
// where it ended, for as long as the room lasts.
TXL_EVENT(obj_firebro_fireball, Destroy_0) { FireballLightOut(self); }

TXL_EVENT(obj_firebro_fireball, Step_0) {
    L(1); const Value nearest = NearestPlayer(self);
          if (nearest != kNoone) bi::audio_listener_position({txl::Of(nearest).x, txl::Of(nearest).y, 0});
    L(2); FireballBounceStep(self);
    L(3); self.image_angle += kSpin;
}

TXL_COLLISION(obj_firebro_fireball, obj_playerparent) {
    L(1); TXL_WITH(other.id) bi::event_user(0);
}

TXL_EVENT(obj_firebro_fireball, Other_10) { FireballBurnOut(self); }

TXL_EVENT(obj_firebro_fireball, Draw_0) {
    L(1); bi::draw_sprite_ext({kFireballSprite, -1, bi::round(self.x), bi::round(self.y) + 1, bi::sign(self.hspeed), 1,
                               self.image_angle, kWhite, 1});
}
