// The goal orb: a touch freezes the level on its picture, plays the victory music, counts the
// time left into the score and goes back to the map. The orb does the whole ending itself.
#include "Level_Shared.h"
#include "objects/player/Player_Scenes.h"

using namespace level_control;

namespace {
constexpr int kSparkleSprite = 1327;
constexpr int kCountStart = 37, kCountLoop = 38, kCountEnd = 39, kWaitedSound = 20, kLifeSound = 7;
constexpr int kSwitchMusic = 3, kStarMusic = 4;
constexpr int kSparkleEvery = 30, kCaptureAfter = 2, kCountAfter = 120, kUnitEvery = 2, kLeaveAfter = 120;
constexpr int kNoTimeHud = 4;
constexpr int kNotStarted = 0, kStarted = 1, kCounting = 2, kDone = 3;
constexpr int kWhite = 0xFFFFFF;
}  // namespace

TXL_EVENT(obj_orb, Create_0) {
    L(1); self.alarm[0] = kSparkleEvery;
    L(2); self.y = self.y + 1;
    L(3); self[v::ready] = kNotStarted;
          self[v::ready2] = 0;
          self[v::back] = -1;
          self[v::bouncy] = 1;
    L(4); G[v::prefreeze] = -1;  // no cover until the orb is taken
    L(5); bi::event_inherited();
}

TXL_EVENT(obj_orb, Alarm_0) {
    L(1); if (self.image_alpha != 0) {
              self.alarm[0] = kSparkleEvery;
              const Value sx = self.x + bi::random(16), sy = self.y + bi::random(16);
              const Value smoke = scr::instance_create({sx, sy, obj::obj_smoke});
              txl::Of(smoke).image_speed = 0.1;
              txl::Of(smoke).sprite_index = kSparkleSprite;
          }
}

// The clean frame becomes the picture; the display and the live overlays wake over it, the rain
// stays asleep.
TXL_EVENT(obj_orb, Alarm_1) {
    L(1); player::TakeCoverDown();
    L(2); self[v::back] = player::CaptureLevel();
    L(3); bi::instance_deactivate_all(true);
    L(4); bi::instance_activate_object(obj::obj_hud);
          TXL_WITH(Value(obj::obj_hud)) {
              self.visible = 1;
              self[v::clear] = 1;
              self[v::multiplier] = 100;
              self[v::time] = G[v::time];
              if (self[v::time] % 100 == 0) {
                  scr::audio_stop_play_sound({kLifeSound, 0, false});
                  txl::SetBuiltinGlobal(v::lives, txl::BuiltinGlobal(v::lives) + 1);
              }
          }
    L(5); bi::instance_activate_object(obj::obj_audio_loop_sound);
          bi::instance_activate_object(obj::obj_lightcontrol);
          bi::instance_activate_object(obj::obj_lightparent);
          player::SetVisible(self, obj::obj_lightcontrol, true);
          player::SetVisible(self, obj::obj_lightparent, true);
    L(6); player::ShowLive(self, obj::obj_water);
          player::ShowLive(self, obj::obj_water_tides);
          player::ShowLive(self, obj::obj_effectsparent);
    L(7); bi::instance_activate_object(obj::obj_controller);
    L(8); self.visible = true;
          self.alarm[2] = kCountAfter;
}

// Five units a time for 500 points, the last one to four one at a time for 100 each.
TXL_EVENT(obj_orb, Alarm_2) {
    L(1); if (txl::Of(Value(obj::obj_controller))[v::hud_type] != kNoTimeHud) {
        L(2); if (G[v::time] > 4) {
                  self.alarm[2] = kUnitEvery;
                  txl::SetBuiltinGlobal(v::score, txl::BuiltinGlobal(v::score) + 500);
                  G[v::time] = G[v::time] - 5;
              } else if (G[v::time] < 5 && G[v::time] > 0) {
                  self.alarm[2] = kUnitEvery;
                  txl::SetBuiltinGlobal(v::score, txl::BuiltinGlobal(v::score) + 100);
                  G[v::time] = G[v::time] - 1;
              }
        L(3); if (self[v::ready] == kNotStarted) self[v::ready] = kStarted;
          } else {
        L(4); G[v::time] = 0;
              self[v::ready] = kDone;
          }
}

TXL_EVENT(obj_orb, Alarm_3) { L(1); scr::wmap_return(); }

TXL_EVENT(obj_orb, Step_0) {
    L(1); if (self[v::ready] == kDone && self[v::ready2] == 0 && G[v::time] == 0 &&
              !bi::audio_is_playing(kWaitedSound).Truthy()) {
              self[v::ready2] = 1;
              self.alarm[3] = kLeaveAfter;
          }
    // The count's sounds only when the first unit left time to count.
    L(2); if (self[v::ready] == kStarted) {
              if (G[v::time] > 0) {
                  self[v::ready] = kCounting;
                  scr::audio_stop_play_sound({kCountStart, 0, false});
                  scr::audio_stop_play_sound({kCountLoop, 0, true});
              } else {
                  self[v::ready] = kDone;
              }
    L(3); } else if (G[v::time] < 1 && self[v::ready] == kCounting) {
              self[v::ready] = kDone;
              bi::audio_stop_sound(kCountLoop);
              scr::audio_stop_play_sound({kCountEnd, 0, false});
          }
    L(4); bi::event_inherited();
}

// Only a fully shown orb at rest is taken: one still hopping out of a boss is not.
TXL_COLLISION(obj_orb, obj_playerparent) {
    L(1); if (!(self.image_alpha == 1 && self.gravity == 0)) return;
    L(2); self.image_alpha = 0;
    L(3); player::CoverWithLastFrame(self.id);
    L(4); scr::music_stop();
          scr::music_play({G[v::sound_victory], 0});
    L(5); bi::audio_stop_sound(kSwitchMusic);
          bi::audio_stop_sound(kStarMusic);
    // Its Alarm 1 stops the level music next step, before the orb puts it to sleep.
    L(6); TXL_WITH(Value(obj::obj_levelcontrol)) {
              self[v::musicdisable] = true;
              self.alarm[1] = 1;
              self.alarm[2] = -1;
              self.alarm[3] = -1;
              self.alarm[4] = -1;
          }
    L(7); G[v::clear] = 1;
    L(8); if (G[v::mount] == 1) G[v::mountcolour] = txl::Of(Value(obj::obj_fendro))[v::colour];
    L(9); player::SetVisible(self, obj::obj_hud, false);
          player::SetVisible(self, obj::obj_water, false);
          player::HideOverlays(self);
    L(10); self.alarm[1] = kCaptureAfter;
}

TXL_EVENT(obj_orb, Draw_0) {
    L(1); player::DrawLevel(self[v::back]);
    L(2); bi::draw_sprite_ext(
              {self.sprite_index, self.image_index, self.x, self.y, 1, 1, 0, kWhite, self.image_alpha});
}

// The orb ends with its room: its picture goes with it.
TXL_EVENT(obj_orb, CleanUp_0) { L(1); player::ReleaseLevel(self[v::back]); }
