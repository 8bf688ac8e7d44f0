// The pipe plant's fireball: up from the mouth with a random sideways speed, bouncing along the
// floor by the character's height, burnt out at a wall, sizzled in lava, gone once it leaves the
// view to a side or below.
#include "Fireballs_Shared.h"

using namespace enemies;

namespace {
constexpr int kFireballSprite = 469, kLightSprite = 698;
constexpr int kSpitSound = 49;
}  // namespace

TXL_EVENT(obj_piranha_fireball, Create_0) {
    L(1); bi::event_inherited();
    L(2); scr::audio_stop_play_sound({kSpitSound, 0, false});
    L(3); self.image_speed = 0.2;
    L(4); self[v::mylight] = FireballLight(self, self.x, self.y);
          if (self[v::mylight] != kNoone) txl::Of(self[v::mylight]).sprite_index = kLightSprite;
    L(5); self.vspeed = -5;
          self.hspeed = bi::random_range({-3, 3});
          self.depth = -10;
}

TXL_EVENT(obj_piranha_fireball, Destroy_0) { FireballLightOut(self); }

// The bouncing move (sizzle, burn-out, bounce, end off view).
TXL_EVENT(obj_piranha_fireball, Step_0) { FireballBounceStep(self); }

TXL_COLLISION(obj_piranha_fireball, obj_playerparent) {
    L(1); TXL_WITH(other.id) bi::event_user(0);
}

TXL_EVENT(obj_piranha_fireball, Other_10) { FireballBurnOut(self); }

TXL_EVENT(obj_piranha_fireball, Draw_0) {
    L(1); bi::draw_sprite_ext({kFireballSprite, -1, bi::round(self.x), bi::round(self.y) + 1, bi::sign(self.hspeed), 1,
                               0, kWhite, 1});
}
