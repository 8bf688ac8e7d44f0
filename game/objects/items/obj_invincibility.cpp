// The invincibility: it rides on the player with the player's mask (so enemies that touch the
// player touch it and die), keeps the player unhurt, plays the star music, sparkles, leaves
// after-images and lays a distorted, flashing copy of the view over the frame. A fresh one lasts
// 960 steps, then fades out over 80 and goes 81 steps after its end.
#include "Star_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kFollowEvent = 15;
constexpr double kTweenIn = 40, kTweenOut = 80, kRemoval = 81, kLevelMusicDelay = 2;
constexpr double kSparkleSteps = 2, kSlowSparkleSteps = 4, kTrailSteps = 6, kTrailBehind = 5;
constexpr double kFlashAlpha = 0.75, kNoFollow = -4;
constexpr double kBigSparkleTop = -6;
constexpr int kScreenShader = 30;

bool PlayerHere() { return bi::instance_exists(obj::obj_playerparent).Truthy(); }
txl::Instance FirstPlayer() { return txl::Of(Value(obj::obj_playerparent)); }
bool IsMask(const Value& mask, int which) { return mask == which; }

void StarEase(txl::Instance self, const txl::VariableName& ease, double steps, const char* property, double from,
          double to) {
    scr::TweenFire({self, G[ease], 0, 0, 0, steps, property, from, to});
}

void StopMusic() {
    bi::audio_stop_sound(kStarLoopSound);
    ext::FMODTXS_Chan_StopChannel(G[v::channel]);
}

Value MakeSurface() {
    return bi::surface_create({txl::BuiltinGlobal(v::room_width), txl::BuiltinGlobal(v::room_height)});
}
}  // namespace

TXL_EVENT(obj_invincibility, Create_0) {
    L(1); self.alarm[0] = kFreshStarSteps;
          self.alarm[2] = 1;
          self.alarm[3] = 1;
          self.alarm[5] = 1;
    L(2); self[v::hitcombo] = 0;
          self[v::warning] = 0;
          self[v::follow] = kNoFollow;
          self[v::l_strength] = 1;
    L(3); self[v::shader2] = kScreenShader;
          self[v::u_zoom1] = bi::shader_get_uniform({self[v::shader2], "zoom1"});
          self[v::u_zoom2] = bi::shader_get_uniform({self[v::shader2], "zoom2"});
          self[v::u_zoom3] = bi::shader_get_uniform({self[v::shader2], "zoom3"});
          self[v::u_aberration] = bi::shader_get_uniform({self[v::shader2], "aberration"});
          self[v::u_contrast] = bi::shader_get_uniform({self[v::shader2], "contrast"});
          self[v::u_saturation] = bi::shader_get_uniform({self[v::shader2], "saturation"});
          self[v::u_gamma] = bi::shader_get_uniform({self[v::shader2], "gamma"});
    L(4); self[v::z1] = 1;
          self[v::z2] = -0.125;
          self[v::z3] = 0.9375;
          self[v::abb] = 0.1;
    L(5); self[v::surf2] = MakeSurface();
    L(6); StarEase(self, v::EaseOutCirc, kTweenIn, "l_strength", 1, 0.15);
          StarEase(self, v::EaseOutCirc, kTweenIn, "abb", 0.1, 0);
          StarEase(self, v::EaseOutCirc, kTweenIn, "z2", -0.125, -0.075);
          StarEase(self, v::EaseOutCirc, kTweenIn, "z3", 0.9375, 0.95);
}

// The end of the period: the level's music back, the screen effect fades out.
TXL_EVENT(obj_invincibility, Alarm_0) {
    L(1); StopMusic();
    L(2); TXL_WITH(Value(obj::obj_levelcontrol)) self.alarm[0] = kLevelMusicDelay;
    L(3); StarEase(self, v::EaseOutQuad, kTweenOut, "l_strength", 0.15, 0);
          StarEase(self, v::EaseOutQuad, kTweenOut, "z2", -0.075, 0);
          StarEase(self, v::EaseOutQuad, kTweenOut, "z3", 0.95, 1);
    L(4); self.alarm[1] = kRemoval;
    L(5); G[v::starman] = false;
}

TXL_EVENT(obj_invincibility, Alarm_1) {
    L(1); TXL_WITH(Value(obj::obj_playerparent)) self[v::invulnerable] = false;
          bi::instance_destroy();
}

// The star music from its start, on the extension's channel or the engine's loop.
TXL_EVENT(obj_invincibility, Alarm_2) {
    L(1); ext::FMODTXS_Chan_StopChannel(G[v::channel]);
          G[v::is_playing] = false;
    L(2); if (!bi::audio_is_playing(kSwitchMusicSound).Truthy() && !bi::audio_is_playing(kStarLoopSound).Truthy())
              scr::audio_stop_play_sound({kStarLoopSound, 0, true});
    // Until the controller has opened the music there is none to play.
    L(3); if (!Value(G[v::sound_starman]).IsUndefined()) scr::music_play({G[v::sound_starman], -1});
}

// Sparkles about the player, six pixels higher for the tall form; in front of whatever stands in
// for the player while it is away.
TXL_EVENT(obj_invincibility, Alarm_3) {
    const double x = self.x.Real(), y = self.y.Real();
    L(1); if (PlayerHere()) {
              if (IsMask(self.mask_index, kMaskSmallSprite)) Sparkle(x, y, 0);
              else if (IsMask(self.mask_index, kMaskBigSprite)) Sparkle(x, y, kBigSparkleTop);
    L(2); } else {
              bi::event_user(kFollowEvent);
              Value puff = kNoFollow;
              if (G[v::powerup] == 0) puff = Sparkle(x, y, 0);
              else if (IsMask(self.mask_index, kMaskBigSprite)) puff = Sparkle(x, y, kBigSparkleTop);
              if (puff != kNoFollow && bi::instance_exists(self[v::follow]).Truthy())
                  txl::Of(puff).depth = txl::Of(self[v::follow]).depth - 1;
          }
    L(3); self.alarm[3] = self.alarm[0] <= kStarEndingSteps ? kSlowSparkleSteps : kSparkleSteps;
}

// An after-image of a player moving sideways.
TXL_EVENT(obj_invincibility, Alarm_5) {
    L(1); if (PlayerHere() && FirstPlayer().hspeed != 0) {
              const txl::Instance player = FirstPlayer();
              txl::Instance trail = txl::Of(bi::instance_create_depth(
                  {player.x, player.y, player.depth + kTrailBehind, obj::obj_invincibility_trail}));
              trail.sprite_index = player.sprite_index;
              trail[v::xscale] = player[v::xscale];
              trail[v::hue] = player[v::p_hue];
          }
    L(2); self.alarm[5] = kTrailSteps;
}

TXL_EVENT(obj_invincibility, Step_0) {
    L(1); if (bi::instance_exists(obj::obj_player_dead).Truthy() || bi::instance_exists(obj::obj_player_clear).Truthy()) {
              bi::instance_destroy();
              return;
          }
    L(2); if (PlayerHere()) {
              const txl::Instance player = FirstPlayer();
              self.x = player.x;
              self.y = player.y;
              TXL_WITH(Value(obj::obj_playerparent)) {
                  self[v::invulnerable] = true;
                  self.image_alpha = 1;
                  self.alarm[0] = -1;
                  self.alarm[1] = -1;
              }
              self.mask_index = player.mask_index;
    L(3); } else {
              bi::event_user(kFollowEvent);
              // With nothing to follow it stays where it was.
              if (bi::instance_exists(self[v::follow]).Truthy()) {
                  self.x = txl::Of(self[v::follow]).x;
                  self.y = txl::Of(self[v::follow]).y;
              }
          }
    L(4); if (self[v::warning] == 0 && self.alarm[0] <= kStarEndingSteps) {
              Play(AssetNamed(kStarWarningSound));
              self[v::warning] = 1;
          } else if (self[v::warning] == 1 && self.alarm[0] > kStarEndingSteps) {
              self[v::warning] = 0;
          }
}

TXL_EVENT(obj_invincibility, Other_5) { L(1); StopMusic(); }

// What stands in for the player while it is in a pipe, a door or the level's clear.
TXL_EVENT(obj_invincibility, Other_25) {
    L(1); if (bi::instance_exists(obj::obj_player_warp).Truthy()) self[v::follow] = obj::obj_player_warp;
          else if (bi::instance_exists(obj::obj_player_door).Truthy()) self[v::follow] = obj::obj_player_door;
          else if (bi::instance_exists(obj::obj_player_clear).Truthy()) self[v::follow] = obj::obj_player_clear;
          else self[v::follow] = kNoFollow;
}

// The frame so far, through the distortion, over the view; then the white flash. Without a
// surface only the flash.
TXL_EVENT(obj_invincibility, Draw_0) {
    L(1); if (!bi::surface_exists(self[v::surf2]).Truthy()) self[v::surf2] = MakeSurface();
    L(2); bi::shader_set(self[v::shader2]);
          bi::shader_set_uniform_f({self[v::u_zoom1], self[v::z1]});
          bi::shader_set_uniform_f({self[v::u_zoom2], self[v::z2]});
          bi::shader_set_uniform_f({self[v::u_zoom3], self[v::z3]});
          bi::shader_set_uniform_f({self[v::u_aberration], self[v::abb]});
          bi::shader_set_uniform_f({self[v::u_contrast], 1});
          bi::shader_set_uniform_f({self[v::u_saturation], 1});
          bi::shader_set_uniform_f({self[v::u_gamma], 1});
    const bool surface = bi::surface_exists(self[v::surf2]).Truthy();
    const Value frame = txl::BuiltinGlobal(v::application_surface);
    L(3); if (surface) {
              bi::surface_set_target(self[v::surf2]);
              bi::draw_clear_alpha({0, 0});
              if (bi::surface_exists(frame).Truthy()) bi::draw_surface({frame, 0, 0});
              bi::surface_reset_target();
          }
    L(4); bi::shader_reset();
    L(5); if (surface) bi::draw_surface_ext({self[v::surf2], G[v::gx], G[v::gy], 1, 1, 0, 0xFFFFFF, 1});
    L(6); bi::draw_set_colour(0xFFFFFF);
          bi::draw_set_alpha(kFlashAlpha * Value(self[v::l_strength]).Real());
          scr::draw_set_blend_mode(1);
          bi::draw_rectangle({G[v::gx], G[v::gy], G[v::gx] + G[v::gw], G[v::gy] + G[v::gh], false});
          scr::draw_set_blend_mode(0);
          bi::draw_set_alpha(1);
}
