// The death: in the player's place, the level frozen behind the character's death pose, which
// jumps up and spins off the bottom of the view while the death music plays; a life is gone, and
// the level is left for the map (or restarted in the tutorial) once the death sound's time is up.
#include "Player_Scenes.h"
#include "scripts/player/Player_Constants.h"

using namespace player;

namespace {
constexpr int kDeathPoses[] = {7089, 7051, 7012, 7078, 7070};
// The star, the switch timer and the floating hover fall silent; the death sound times the scene.
constexpr int kStarMusic = 1012, kSwitchMusic = 1010, kFloatSound = 1006, kDeathSound = 1004;
constexpr int kMusicStep = 1, kCaptureStep = 2, kJumpStep = 40, kLeaveAfter = 2;
constexpr int kDepth = -9;
constexpr double kPoseSpeed = 0.325, kJumpSpeed = -7, kGravity = 0.35, kFallCap = 4, kSpinStep = 5;
// Below the view the pose waits this far out of sight.
constexpr int kParkedBelow = 32;
constexpr int kRidden = 1;

Value ViewBottom() { return scr::__view_get({1, 0}) + G[v::gh]; }
}  // namespace

TXL_EVENT(obj_player_dead, Create_0) {
    L(1); G[v::sreverb] = 0;
          txl::Of(txl::BuiltinGlobal(v::audio_bus_main))[v::effects][0] = Value();
    L(2); CoverWithLastFrame(self.id);
    L(3); for (int c = 0; c < 5; ++c)
              if (bi::is_numeric(G[v::player]).Truthy() && G[v::player] == c) self.sprite_index = kDeathPoses[c];
    L(4); for (int sound : {kStarMusic, kSwitchMusic, kFloatSound}) bi::audio_stop_sound(sound);
    L(5); self.image_speed = 0;
          self.image_index = 0;
    L(6); if (G[v::tutorial] == false) txl::SetBuiltinGlobal(v::lives, txl::BuiltinGlobal(v::lives) - 1);
    L(7); self[v::back] = -1;
    // The next player starts big with full health, whatever form this one died in.
    L(8); G[v::mount] = 0;
          G[v::mountcolour] = 0;
          G[v::powerup] = 1;
          txl::SetBuiltinGlobal(v::health, 4);
    L(9); TXL_WITH(Value(obj::obj_levelcontrol)) {
              self.alarm[1] = 1;
              self.alarm[2] = -1;
              self.alarm[3] = -1;
              self.alarm[4] = -1;
          }
    L(10); scr::music_stop();
    L(11); self.alarm[3] = kMusicStep;
    L(12); TXL_WITH(Value(obj::obj_fendro)) {
               G[v::mount] = 0;
               if (self[v::state] == kRidden) bi::instance_destroy();
           }
    L(13); TXL_WITH(Value(obj::obj_hud)) self[v::starcoin_show] = false;
    L(14); HideOverlays(self);
    L(15); self.alarm[0] = kCaptureStep;
           self.alarm[1] = kJumpStep;
           // A death sound the engine cannot measure (-1, as with audio off) makes no wait.
           self.alarm[2] = bi::max({0, bi::audio_sound_length(kDeathSound)}) * txl::BuiltinGlobal(v::room_speed) + kLeaveAfter;
    L(16); self[v::angle] = 0;
           self[v::aspd] = 0;
    L(17); G[v::clear] = 0;
    L(18); if (G[v::tutorial] == true) G[v::tcoin] = bi::array_create({3, 0});
    L(19); G[v::totalretries] += 1;
           G[v::retries] += 1;
    L(20); self.depth = kDepth;
}

// The clean level becomes the picture; only the display, the live overlays and the controller
// stay awake.
TXL_EVENT(obj_player_dead, Alarm_0) {
    L(1); TakeCoverDown();
    L(2); self[v::back] = CaptureLevel();
    L(3); bi::instance_deactivate_all(true);
    L(4); bi::instance_activate_object(obj::obj_hud);
    L(5); bi::instance_activate_object(obj::obj_lightcontrol);
          bi::instance_activate_object(obj::obj_lightparent);
          SetVisible(self, obj::obj_lightcontrol, true);
          SetVisible(self, obj::obj_lightparent, true);
    L(6); ShowLive(self, obj::obj_water_tides);
    L(7); ShowLive(self, obj::obj_effectsparent);
    L(8); ShowLive(self, obj::obj_rainmaker);
    L(9); bi::instance_activate_object(obj::obj_controller);
    L(10); self.visible = true;
}

// The jump and the spin; a player that died below the view waits out of sight.
TXL_EVENT(obj_player_dead, Alarm_1) {
    L(1); self.image_speed = kPoseSpeed;
    L(2); scr::TweenFire({self, G[v::EaseInQuad], 0, 0, 0, 30, "aspd", 0, 8});
    L(3); if (self.y < ViewBottom()) {
              self.vspeed = kJumpSpeed;
              self.gravity = kGravity;
          } else {
              self.y = ViewBottom() + kParkedBelow;
          }
}

// Leaving: to the map (or the game-over room), or the tutorial again.
TXL_EVENT(obj_player_dead, Alarm_2) {
    L(1); if (G[v::tutorial] == false) scr::wmap_return();
          else if (G[v::tutorial] == true) bi::room_restart();
}

TXL_EVENT(obj_player_dead, Alarm_3) { L(1); scr::music_play({G[v::sound_dead], 0}); }

// The fall is capped; the pose spins while on screen, faster as the tween speeds it up.
TXL_EVENT(obj_player_dead, Step_0) {
    L(1); if (self.vspeed > kFallCap) {
              self.vspeed = kFallCap;
              self.gravity = 0;
          }
    L(2); if (self.y < ViewBottom() && self.image_speed > 0) self[v::angle] -= kSpinStep + self[v::aspd];
}

TXL_EVENT(obj_player_dead, Draw_0) {
    L(1); DrawLevel(self[v::back]);
    L(2); bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y), 1, 1,
                               self[v::angle], 0xFFFFFF, 1});
}

// The scene ends with its room: its picture goes with it.
TXL_EVENT(obj_player_dead, CleanUp_0) { L(1); ReleaseLevel(self[v::back]); }
