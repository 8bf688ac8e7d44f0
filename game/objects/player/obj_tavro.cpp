// The hero: the parent's player with the hero's tuning, and its look each frame, picked after all
// movement: the pose, its animation, the collision mask, the ice under its feet and its cape.
#include "Player_Looks.h"
#include "Player_Tuning.h"

using namespace player;
using player_looks::Show;

namespace {
// The hero's jump in the air: its legs keep running for a while after walking off the ground.
void HeroJump(txl::Instance self) {
    const bool scuttle = self[v::prejump_scuttle] > 0;
    const bool run = self[v::run] == true;
    if (scuttle) {
        const Value pace = bi::abs(self.hspeed) * 0.125;
        Show(self, scr::player_walk());
        self.image_speed = pace > 0.1 ? pace : Value(0.1);
        self[v::prejump_scuttle] -= 1;
        if (self[v::prejump_scuttle] < 0) self[v::prejump_scuttle] = 0;
    } else if (run) {
        Show(self, scr::player_runjump(), 0, 0);
    } else if (self.vspeed < 0) {
        Show(self, scr::player_jump(), 0, 0);
    } else if (self[v::wallkick] == 1) {
        Show(self, bi::asset_get_index(G[v::powerup] == 0 ? "spr_tavro_small_wallkick" : "spr_tavro_big_wallkick"), 0, 0);
    } else {
        Show(self, scr::player_jump(), 0, 1);
    }
}
void HeroHoldJump(txl::Instance self) { Show(self, scr::player_hold2(), 0, 0); }
// How long the legs keep running once off the ground.
void HeroWalking(txl::Instance self) { self[v::prejump_scuttle] = bi::abs(self.hspeed) * 3; }

// The hero's stunned cape is the spinning one's second frame.
constexpr player_looks::Character kHero{.jump = HeroJump, .holdJump = HeroHoldJump, .walking = HeroWalking,
                                        .stunCape = player_looks::kSpinCape};
constexpr player_tuning::Tuning kHeroTuning{.turnsInWater = false};
}  // namespace

TXL_EVENT(obj_tavro, Create_0) {
    L(1); bi::event_inherited();
    L(2); player_tuning::Tune(self, kHeroTuning);
    L(3); self[v::wallkick] = 0;
          self[kChar] = 0;
}

TXL_EVENT(obj_tavro, Step_0) {
    L(1); bi::event_inherited();
    L(2); scr::player_wall();
}

TXL_EVENT(obj_tavro, Step_2) { player_looks::PickLook(self, kHero); }

// A climber that keeps moving loops from frame 1, never showing frame 0 again.
TXL_EVENT(obj_tavro, Other_7) { player_looks::LoopClimb(self); }
