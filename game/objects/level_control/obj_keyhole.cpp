// The secret exit: a carried key, or the ridden mount with the key in its mouth, ends the level.
// The player is taken out and drawn here as a still picture while a keyhole-shaped silhouette
// grows, the picture fades, the silhouette shrinks, and the map follows 120 steps after the key.
#include "Level_Shared.h"
#include "scripts/player/Player_Constants.h"

using namespace level_control;

namespace {
constexpr int kJingle = 71;
constexpr int kKeyholeSprite = 619, kSilhouetteSprite = 618, kKeySprite = 617, kCapeSprite = 321;
constexpr int kMountPalette = 1025;
constexpr int kCharacterPalettes[] = {1014, 1012, 1023, 1016};
constexpr int kCapeForm = 3;
constexpr int kLeaveAfter = 120;
constexpr int kWaiting = 0, kGrowing = 1, kFading = 2, kShrinking = 3;
constexpr double kGrow = 0.02, kFade = 0.1;
constexpr int kWhite = 0xFFFFFF;
constexpr double kNoKey = -1000;

// The character's palette at the form's row; character 4 (or any other) draws in its own colours.
void CharacterPalette() {
    for (int n = 0; n < 4; ++n)
        if (G[v::player] == n) {
            scr::pal_swap_set({kCharacterPalettes[n], G[v::powerup]});
            return;
        }
}

// The riding sprite of the game's character: the pose script reads the caller's character, so
// the keyhole lends it one for the call.
Value RiderSprite(txl::Instance self) {
    self[player::kChar] = G[v::player];
    return scr::player_ride();
}

// A pose the game's data lacks (a character without a riding sprite) is left out of the picture
// rather than stopping the game at its draw.
void Picture(const Value& sprite, const Value& frame, const Value& x, const Value& y, const Value& xscale,
             const Value& alpha) {
    if (!bi::sprite_exists(sprite).Truthy()) return;
    bi::draw_sprite_ext({sprite, frame, x, y, xscale, 1, 0, kWhite, alpha});
}
}  // namespace

TXL_EVENT(obj_keyhole, Create_0) {
    L(1); self[v::ready] = kWaiting;
          self[v::scale] = 0;
          self[v::fade] = 1;
}

TXL_EVENT(obj_keyhole, Alarm_0) { L(1); scr::wmap_return(); }

TXL_EVENT(obj_keyhole, Step_0) {
    L(1); if (self[v::ready] == kGrowing) {
              self[v::scale] = self[v::scale] + kGrow;
              if (self[v::scale] >= 1) self[v::ready] = kFading;
    L(2); } else if (self[v::ready] == kFading) {
              self[v::fade] = self[v::fade] - kFade;
              if (self[v::fade] <= 0) self[v::ready] = kShrinking;
    L(3); } else if (self[v::ready] == kShrinking) {
              if (self[v::scale] > 0) self[v::scale] = self[v::scale] - kGrow;
          }
}

TXL_COLLISION(obj_keyhole, obj_key) {
    L(1); if (!(self[v::ready] == kWaiting)) return;
          if (!(other[v::held] == 1)) return;
          if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
    L(2); bi::event_user(0);
    L(3); self[v::kx] = bi::round(other.x);
          self[v::ky] = bi::round(other.y);
          self[v::kd] = other[v::dir];
    L(4); TXL_WITH(other) bi::instance_destroy();
    L(5); TXL_WITH(Value(obj::obj_playerparent)) {
              other[v::mx] = bi::round(self.x);
              other[v::my] = bi::round(self.y);
              other[v::ms] = self.sprite_index;
              other[v::mi] = self.image_index;
              other[v::md] = self[v::xscale];
              bi::instance_destroy();
          }
    L(6); self.alarm[0] = kLeaveAfter;
}

TXL_COLLISION(obj_keyhole, obj_fendro) {
    L(1); if (!(self[v::ready] == kWaiting)) return;
          if (!(other[v::mouthholder] == obj::obj_key)) return;
          if (!(other[v::state] == 1)) return;
          if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
    L(2); G[v::mountcolour] = txl::Of(Value(obj::obj_fendro))[v::colour];
    L(3); bi::event_user(0);
    L(4); self[v::kx] = kNoKey;
          self[v::ky] = kNoKey;
          self[v::kd] = 0;
    L(5); TXL_WITH(Value(obj::obj_fendro)) {
              other[v::mx] = bi::round(self.x);
              other[v::my] = bi::round(self.y);
              other[v::ms] = self.sprite_index;
              other[v::mi] = self.image_index;
              other[v::md] = txl::Of(Value(obj::obj_playerparent))[v::xscale];
              self[v::mouthholder] = kNoone;
              bi::instance_destroy();
          }
    L(6); TXL_WITH(Value(obj::obj_playerparent)) bi::instance_destroy();
    L(7); self.alarm[0] = kLeaveAfter;
}

// The scene starts: the level's music and timer stop and the level counts as left by its secret
// exit. An alarm set to 0 runs out without its event, so the timer never ticks again.
TXL_EVENT(obj_keyhole, Other_10) {
    L(1); scr::music_stop();
    L(2); scr::audio_stop_play_sound({kJingle, 0, false});
    L(3); self[v::ready] = kGrowing;
    L(4); TXL_WITH(Value(obj::obj_levelcontrol)) {
              bi::event_user(4);
              self.alarm[2] = 0;
          }
    L(5); G[v::clear] = 2;
}

// The picture follows global.mount at drawing time, whichever way the scene began.
TXL_EVENT(obj_keyhole, Draw_0) {
    L(1); if (self[v::ready] < kFading) bi::draw_sprite({kKeyholeSprite, 0, self.x, self.y});
    L(2); if (self[v::ready] == kWaiting) return;
    L(3); bi::draw_sprite_ext({kSilhouetteSprite, 0, self.x + 8, self.y + 16, self[v::scale], self[v::scale], 0, kWhite, 1});
    L(4); if (!(self[v::ready] == kGrowing || self[v::ready] == kFading)) return;
          const Value fade = self[v::fade], md = self[v::md];
    L(5); if (G[v::mount] == 1) {
              const Value rx = self[v::mx] - bi::sign(md) * 6, ry = self[v::my] - 8;
              scr::pal_swap_set({kMountPalette, G[v::mountcolour]});
              Picture(self[v::ms], self[v::mi], self[v::mx], self[v::my], md, fade);
              scr::pal_swap_reset();
              CharacterPalette();
              Picture(RiderSprite(self), 0, rx, ry, md, fade);
              scr::pal_swap_reset();
              if (G[v::powerup] == kCapeForm) Picture(kCapeSprite, 1, rx, ry, md, fade);
    L(6); } else {
              Picture(kKeySprite, 0, self[v::kx] + 8 - 10, self[v::ky], self[v::kd], fade);
              if (G[v::powerup] == kCapeForm) Picture(kCapeSprite, 0, self[v::mx], self[v::my], md, fade);
              CharacterPalette();
              Picture(self[v::ms], self[v::mi], self[v::mx], self[v::my], md, fade);
              scr::pal_swap_reset();
          }
}
