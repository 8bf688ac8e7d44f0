// Character 3: a running jump lets her float (a rise of 128 pixels held up to 384 steps, a looping
// sound, a bob for what she carries and sparkles falling from her), her tuning written again
// before every step by the mount, a spin attack of her own in every form, the squat held on its
// last frame, and no squat flash in her drawing.
#include "Player_Draw.h"
#include "Player_Looks.h"
#include "Player_Tuning.h"

using namespace player;
using player_looks::Show;

namespace {
constexpr int kFloatSound = 1006, kFloatSparkle = 9301;
// The rise: 128 pixels over 64 steps; a float held longer than this ends.
constexpr int kRise = 128, kRiseSteps = 64, kLongestFloat = 384;
// A head against a solid is pushed this far down over as many steps.
constexpr int kHeadPush = 4;
// The bob and its sparkle every 6 steps, over a phase of four.
constexpr int kBobEvery = 6, kBobPhases = 4;
constexpr double kSparkleSpeed = 0.1;
// Float phases of a jump.
constexpr int kFloatReady = 0, kFloatingNow = 1, kFloatOver = 2;

// The tuning rows the movement reads; her Create gives one set, each Begin Step another by the mount.
using player_tuning::Tuning;
constexpr Tuning kAfterCreate{.jumpstrength = 5.9675, .jumpstrength_spin = 5.5625, .jumpstrength_bounce = 6.725,
                              .hspeed_run_full = 4.0, .vspeedmax = 3.0, .turnsInWater = false};
constexpr Tuning kOnFoot{.vspeedmax = 3.0, .turnsInWater = false};
constexpr Tuning kRidingTuning{.jumpstrength = 5.9675, .turnsInWater = false};
using player_tuning::Tune;

void StopFloatSound() {
    if (bi::audio_is_playing(kFloatSound).Truthy()) bi::audio_stop_sound(kFloatSound);
}
void StopRise(txl::Instance self) {
    if (scr::TweenExists(self[v::u]).Truthy()) scr::TweenStop(self[v::u]);
}
void CancelBob(txl::Instance self) {
    self[v::offset] = 0;
    if (self[v::offsetnext] > 0) self[v::offsetnext] = 0;
}

void SelvaJump(txl::Instance self) {
    if (self[v::run] == true) Show(self, scr::player_runjump(), 0, 0);
    else Show(self, scr::player_jump(), 0, self.vspeed < 0 ? 0 : 1);
}
void SelvaHoldJump(txl::Instance self) { Show(self, scr::player_hold2(), 0, 0); }

// Her stunned cape is the spinning one's second frame, as the hero's.
constexpr player_looks::Character kSelva{.jump = SelvaJump, .holdJump = SelvaHoldJump, .stunCape = player_looks::kSpinCape};
}  // namespace

TXL_EVENT(dov_ezero, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.alarm[5] = 1;
          self[v::offset] = 0;
          self[v::offsetnext] = 0;
    L(3); Tune(self, kAfterCreate);
    L(4); self[kChar] = kFloater;
          self[v::flystrength] = 8.0;
          self[v::u] = -1;
          self[v::p_hue] = 0;
}

TXL_EVENT(dov_ezero, Alarm_5) {
    L(1); if (self[v::floating] > 0 && self[v::floating] < kLongestFloat) {
              const Value phase = self[v::offsetnext];
              self[v::offset] = phase == 0 ? -1 : phase == 2 ? 1 : 0;
              self[v::offsetnext] += 1;
              txl::Instance sparkle = txl::Of(scr::instance_create(
                  {self.x - 8 + bi::random(16), self.y + 16 + bi::random_range({-4, 4}), obj::obj_sparkle}));
              sparkle.image_speed = kSparkleSpeed;
              sparkle.sprite_index = kFloatSparkle;
          } else {
              CancelBob(self);
          }
    L(2); self.alarm[5] = kBobEvery;
    L(3); if (self[v::offsetnext] == kBobPhases) self[v::offsetnext] = 0;
}

// The spin attack, needing no power-up: one spinner at a time, showing her in her place.
TXL_EVENT(dov_ezero, Alarm_10) {
    L(1); if (self[v::control_enable] != true || self[v::flying] != 0 || self[v::holding] != 0 || self[v::kicking] != 0 ||
              self[v::sliding] != 0 || self[v::jumpstyle] != 0)
              return;
    L(2); if (!(G[v::powerup] == kCapeForm || self[kChar] == kFloater)) return;
    L(3); if (bi::instance_exists(obj::obj_spinner).Truthy()) return;
          txl::Instance player = self;
          txl::Instance spinner = txl::Of(scr::instance_create({bi::round(self.x), bi::round(self.y), obj::obj_spinner}));
          TXL_WITH(spinner.id) {
              scr::audio_stop_play_sound({kSpinSound, 0, false});
              self[kChar] = player[kChar];
              self[v::parent] = player.id;
              player.visible = false;
              self[v::spin] = 0;
          }
}

TXL_EVENT(dov_ezero, Step_1) {
    L(1); Tune(self, G[v::mount] == 1 ? kRidingTuning : kOnFoot);
}

TXL_EVENT(dov_ezero, Step_0) {
    L(1); bi::event_inherited();
    // The float: a running jump only, never in the cape form (its own flight) nor riding.
    L(2); if (self[v::flying] > 0 && G[v::mount] == 0 && G[v::powerup] != kCapeForm) {
              if (self[v::floatnow] == kFloatReady && scr::input_check_pressed(kJump).Truthy()) {
                  self[v::floatnow] = kFloatingNow;
                  self[v::u] = scr::TweenFire({self, G[v::EaseOutSine], 0, 0, 0, kRiseSteps, "y", self.y, self.y - kRise});
                  bi::audio_play_sound({kFloatSound, 0, true});
              } else if (self[v::floatnow] == kFloatingNow) {
                  if (scr::input_check(kJump).Truthy()) {
                      self[v::floating] += 1;
                      // The head against a solid: the rise ends and she is pushed back down.
                      if (bi::place_meeting({self.x, self.bbox_top, obj::obj_solid}).Truthy()) {
                          StopRise(self);
                          scr::TweenFire({self, G[v::EaseLinear], 0, 0, 0, kHeadPush, "y", self.y, self.y + kHeadPush});
                      }
                      // Only the tweens move her up and down.
                      self.vspeed = 0;
                      self.gravity = 0;
                  } else {
                      self[v::floatnow] = kFloatOver;
                      StopFloatSound();
                      StopRise(self);
                  }
              }
              if (self[v::floatnow] == kFloatingNow && self[v::floating] > kLongestFloat) {
                  self[v::floatnow] = kFloatOver;
                  StopFloatSound();
              }
          }
    L(3); if (self[v::floatnow] != kFloatingNow) {
              CancelBob(self);
              StopFloatSound();
          }
    // Climbing, swimming or riding makes the float ready again.
    L(4); if (self[v::state] == kClimbing || self[v::swimming] == 1 || G[v::mount] > 0) {
              self[v::floatnow] = kFloatReady;
              CancelBob(self);
          }
}

TXL_EVENT(dov_ezero, Step_2) { player_looks::PickLook(self, kSelva); }

// The climbing loop, and the squat played once, held on its last frame.
TXL_EVENT(dov_ezero, Other_7) {
    L(1); player_looks::LoopClimb(self);
    L(2); if (self.sprite_index == scr::player_squat()) {
              self.image_speed = 0;
              self.image_index = 3;
          }
}

TXL_EVENT(dov_ezero, Draw_0) { DrawCharacter(self, false, false); }
