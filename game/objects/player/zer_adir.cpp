// Character 2: its tuning written again each step (riding or not), one extra jump unlocked two
// steps after jump is let go in the air, and the balloon form in place of the fire form: each
// press of jump lifts it by a puff, it spins with its speed, grows with the puffs left, bounces
// off one-way platforms (which refill it) and pops when the puffs run out.
#include "Player_Draw.h"
#include "Player_Hurt.h"
#include "Player_Looks.h"
#include "Player_Projectiles.h"
#include "Player_Tuning.h"

using namespace player;
using player_looks::Show;

namespace {
constexpr int kDamageEvent = 0, kBalloonMask = 7006;
constexpr int kFullPuffs = 10, kPuffsAfterPop = 15, kUnlockSteps = 2;
constexpr double kPuffDrift = 2;

// On creation: a low jump, a heavy fall and gravity switched on; the next step's tuning holds
// from then on: riding, or on foot. The step writes the fall's cap apart.
using player_tuning::Tuning;
constexpr Tuning kCreated{.jumpstrength = 3.5675, .grav = 2.375, .grav_alt = 1.1875, .hspeed_walk = 1.55,
                          .hspeed_run = 2.55, .hspeed_run_full = 3.35, .enablesGravity = true};
constexpr Tuning kRidingTuning{.capsFall = false};
constexpr Tuning kOnFoot{.jumpstrength = 3.9675, .jumpstrength_bounce = 6.725, .hspeed_walk = 1.55, .hspeed_run = 2.55,
                         .hspeed_run_full = 3.35, .capsFall = false};

void BrambJump(txl::Instance self) {
    if (self[v::run] == true) Show(self, scr::player_runjump(), 0, 0);
    else Show(self, scr::player_jump(), 0, self.vspeed < 0 ? 0 : 1);
}
void BrambHoldJump(txl::Instance self) { Show(self, scr::player_hold2(), 0, 0); }

constexpr player_looks::Character kBramb{.jump = BrambJump, .holdJump = BrambHoldJump, .balloon = true};
}  // namespace

TXL_EVENT(zer_adir, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.alarm[5] = 1;
          player_tuning::Tune(self, kCreated);
          self[kChar] = 2;
          self[v::puff] = kFullPuffs;
          self[v::jumptimes] = 1;
          self[v::jumps] = 0;
          self[v::jumpnow] = false;
          self[v::puffed] = false;
          self[v::p_hue] = 0;
}

// Two steps after a release the extra jump is unlocked.
TXL_EVENT(zer_adir, Alarm_5) { L(1); self[v::jumpnow] = true; }

TXL_EVENT(zer_adir, Step_1) {
    L(1); player_tuning::Tune(self, G[v::mount] == 1 ? kRidingTuning : kOnFoot);
    L(2); self[v::vspeedmax] = 4;
}

TXL_EVENT(zer_adir, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self[v::state] == kInAir) {
              if (scr::input_check_released(kJump).Truthy()) self.alarm[5] = kUnlockSteps;
              if (scr::input_check_pressed(kJump).Truthy() && self[v::jumpnow] == true && self[v::jumps] < self[v::jumptimes]) {
                  PlayOnce(kJumpSound);
                  self[v::swimming] = false;
                  self[v::jumping] = 1;
                  self[v::jumps] += 1;
                  self.vspeed = -self[v::jumpstrength];
              }
          }
    L(3); if (self[v::state] == kStanding) {
              self[v::jumps] = 0;
              self[v::jumpnow] = false;
          }
    // The balloon floats: gravity held upward while a button is held, a softer bounce.
    L(4); const bool balloon = G[v::powerup] == kBalloonForm;
          self[v::grav] = 2.375;
          self[v::grav_alt] = balloon ? -1.1875 : 1.1875;
          self[v::grav_hold] = balloon ? -0.1875 : 0.1875;
          self[v::jumpstrength] = 3.5675;
          self[v::jumpstrength_bounce] = balloon ? 3.725 : 5.725;
          if (balloon) {
              self.image_angle += self.hspeed;
              self.mask_index = kBalloonMask;
              if (scr::input_check_pressed(kJump).Truthy()) {
                  bi::audio_play_sound({kJumpSound, 0, false});
                  self.vspeed -= self[v::jumpstrength];
                  self[v::puff] -= 1;
                  Effect(self.x, self.y, kFirePuff).vspeed = kPuffDrift;
              }
          } else {
              self.image_angle = 0;
              self.mask_index = player_looks::kMaskBig;
          }
    // The last puff pops the balloon; the next one starts fuller. Only a balloon pops: the power
    // change that ends a pop un-puffs the character to 0, which must not count as a last puff.
    L(5); if (balloon && self[v::puff] == 0) {
              self[v::puffed] = true;
              bi::event_user(kDamageEvent);
              self[v::puff] = kPuffsAfterPop;
          }
}

TXL_EVENT(zer_adir, Step_2) { player_looks::PickLook(self, kBramb); }

// A balloon landing on a one-way platform bounces off it, refilled.
TXL_COLLISION(zer_adir, obj_semisolid) {
    L(1); if (G[v::powerup] == kBalloonForm) {
              bi::event_user(kBounceEvent);
              self[v::puff] = kFullPuffs;
          }
}

// A climber that keeps moving loops from frame 1, never showing frame 0 again.
TXL_EVENT(zer_adir, Other_7) { player_looks::LoopClimb(self); }

// The parent's hurt without its guard, handing the balloon's state to a health-mode power change.
TXL_EVENT(zer_adir, Other_10) { Hurt(self, {.guarded = false, .handsOverPuffed = true}); }

TXL_EVENT(zer_adir, Draw_0) { DrawCharacter(self, true); }
