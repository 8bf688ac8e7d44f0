// Character 4: the slowest walk and a run that tops out above a full meter's, a boomerang (an ice
// one in the fire form, the spin attack in the cape form) for its attack, a throwing pose in every
// form, and its legs running on for a while after leaving the ground.
#include "Player_Looks.h"
#include "Player_Tuning.h"

using namespace player;
using player_looks::Show;

namespace {
// What the parent's shooting alarm makes: a boomerang, an ice boomerang, the spin attack.
constexpr int kBoomerang = 1, kIceBoomerang = 2, kSpinAttack = 3;
constexpr int kFireForm = 2;
// The throwing pose is the fire form's shooting sprite, whatever the form.
constexpr int kThrowPose = 7387;

void PavikJump(txl::Instance self) {
    if (player_looks::RunOn(self)) return;
    if (self[v::run] == true) Show(self, scr::player_runjump(), 0, 0);
    else Show(self, scr::player_jump(), 0, self.vspeed < 0 ? 0 : 1);
}
void PavikHoldJump(txl::Instance self) { Show(self, scr::player_hold2(), 0, 0); }
// How long the legs keep running once off the ground.
void PavikWalking(txl::Instance self) { self[v::prejump_scuttle] = bi::abs(self.hspeed) * 3; }

constexpr player_looks::Character kPavik{.jump = PavikJump, .holdJump = PavikHoldJump, .walking = PavikWalking,
                                         .standShot = kThrowPose};
// The slowest walk, and a run past the full meter's.
constexpr player_tuning::Tuning kPavikTuning{.hspeed_walk = 0.75, .hspeed_run = 3.25};
}  // namespace

TXL_EVENT(obj_pavik, Create_0) {
    L(1); bi::event_inherited();
    L(2); player_tuning::Tune(self, kPavikTuning);
          self[kChar] = 4;
          self[v::canshoot] = kBoomerang;
          self[v::p_hue] = 0;
}

TXL_EVENT(obj_pavik, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (G[v::powerup] == kFireForm) self[v::canshoot] = kIceBoomerang;
          else if (G[v::powerup] == kCapeForm) self[v::canshoot] = kSpinAttack;
          else self[v::canshoot] = kBoomerang;
}

TXL_EVENT(obj_pavik, Step_2) { player_looks::PickLook(self, kPavik); }

// A climber that keeps moving loops from frame 1, never showing frame 0 again.
TXL_EVENT(obj_pavik, Other_7) { player_looks::LoopClimb(self); }
