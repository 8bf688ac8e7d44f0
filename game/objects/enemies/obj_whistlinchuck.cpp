// The whistling footballer: it stands facing the player, and once the player comes near while it
// is in water it whistles every 90 steps for as long as it lives, waking the enemies that listen
// for the whistle. It never charges: a stun leads back to whistling.
#include "Footballers_Shared.h"

using namespace footballers;

namespace {
constexpr int kWhistleSprite = 1534, kWhistleSound = 31;
constexpr int kWhistleEvery = 90;
constexpr double kNear = 32, kHurtSpeed = 0.2, kWhistleSpeed = 0.125;

// Nothing here sets the flag back: the game's state reset does.
void Whistle() {
    scr::audio_stop_play_sound({kWhistleSound, 0, false});
    G[v::whistle] = 1;
}
}  // namespace

TXL_EVENT(obj_whistlinchuck, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.alarm[0] = -1;
          self.alarm[10] = -1;
          self.image_speed = 0;
          self.image_index = 0;
          self[v::ready] = 0;
}

// The repeat whistle, skipped while it is hurt (the end of the stun starts it again).
TXL_EVENT(obj_whistlinchuck, Alarm_0) {
    L(1); if (self.sprite_index != kHurtSprite) {
              Whistle();
              self.alarm[0] = kWhistleEvery;
          }
}

// The first whistle needs it swimming as of the step before (the water test comes after) and the
// player's x strictly within its box widened by 32 each side, at any height.
TXL_EVENT(obj_whistlinchuck, Step_0) {
    L(1); bi::event_user(kVerticalMove);
    L(2); bi::event_user(kFacing);
    L(3); if (bi::instance_exists(obj::obj_playerparent).Truthy() && self[v::ready] == 0 &&
              Value(self[v::swimming]).Truthy()) {
              const Value px = txl::Of(obj::obj_playerparent).x;
              if (px > self.bbox_left - kNear && px < self.bbox_right + kNear) {
                  Whistle();
                  self.alarm[0] = kWhistleEvery;
                  self[v::ready] = 1;
                  self.sprite_index = kWhistleSprite;
              }
          }
    L(4); SwimCheck(self);
}

// Not the parent's: no block smashing, and the corpses keep the sprite it was made with.
TXL_EVENT(obj_whistlinchuck, Step_2) {
    L(1); if (self.sprite_index == kHurtSprite)
              self.image_speed = kHurtSpeed;
          else
              self.image_speed = self[v::ready] == 1 ? kWhistleSpeed : 0;
}

// The whistle loops past its first frame; the end of a stun goes back to whistling.
TXL_EVENT(obj_whistlinchuck, Other_7) {
    L(1); if (self.sprite_index == kWhistleSprite) {
              self.image_index = 1;
          } else if (self.sprite_index == kHurtSprite) {
    L(2);     self.sprite_index = kWhistleSprite;
              self[v::ready] = 1;
              self.alarm[0] = kWhistleEvery;
          }
}
