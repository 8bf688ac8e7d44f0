// The torch dinosaur's flame: it grows, burns until its dinosaur tells it to go out, shrinks, and
// then hands its dinosaur the next walk, 30 steps on. It hurts the player unless the star is on.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kGrowSprite = 407, kBurnSprite = 406, kFlameSound = 51;
constexpr int kLastGrowFrame = 7, kWalkAgain = 30;

// Its dinosaur walks again and the flame goes; with the dinosaur away it asks again the next step.
void Finish(txl::Instance self) {
    if (bi::instance_exists(self[v::parent]).Truthy()) {
        TXL_WITH(self[v::parent]) self.alarm[10] = kWalkAgain;
        bi::instance_destroy();
    } else {
        self.alarm[1] = 1;
    }
}
}  // namespace

TXL_EVENT(obj_dinotorch_flame, Create_0) {
    L(1); self[v::parent] = -1;
    L(2); scr::audio_stop_play_sound({kFlameSound, 0, false});
    L(3); self.image_speed = 0.3;
}

TXL_EVENT(obj_dinotorch_flame, Alarm_0) {
    L(1); self.sprite_index = kGrowSprite;
          self.image_speed = -0.3;
          self.image_index = kLastGrowFrame;
}

TXL_EVENT(obj_dinotorch_flame, Alarm_1) { L(1); Finish(self); }

TXL_COLLISION(obj_dinotorch_flame, obj_playerparent) {
    L(1); if (bi::instance_exists(obj::obj_invincibility).Truthy()) return;
    L(2); TXL_WITH(other.id) bi::event_user(0);
}

TXL_EVENT(obj_dinotorch_flame, Other_7) {
    L(1); if (self.image_speed == 0.3 && self.sprite_index == kGrowSprite) {
              self.sprite_index = kBurnSprite;
    L(2); } else if (self.image_speed == -0.3) {
              Finish(self);
          }
}

TXL_EVENT(obj_dinotorch_flame, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), 1, 1, self.image_angle, kWhite, 1});
}
