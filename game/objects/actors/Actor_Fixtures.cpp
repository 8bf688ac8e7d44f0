// Stand-ins for objects of other families that the actor physics and the enemy base create or
// test against, until their own families land: the one-shot effect, the score pop-up, and test
// actors.
#include "Names.h"
#include "Facade.h"

// Animation end: the effect has played once.
TXL_EVENT(obj_smoke, Other_7) { L(1); bi::instance_destroy(); }

// An actor whose object declares bouncy, to show that only the declaration counts.
TXL_EVENT(obj_actor_bouncy, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::bouncy] = 0;
}

// The score pop-up: it rises, slowing, and goes once it stops rising. Its user events pay the
// award (points to the score, lives to the controller, when there is one) and keep the step
// they were asked for, as the pop-up's own sprites are not in the game data yet.
TXL_EVENT(obj_score, Create_0) {
    L(1); self.vspeed = -1;
          self.friction = 0.0175;
}
TXL_EVENT(obj_score, Step_0) {
    L(1); if (self.vspeed >= 0) bi::instance_destroy();
}
namespace {
constexpr int kPoints[] = {10, 100, 200, 400, 800, 1000, 2000, 4000, 8000};
constexpr int kLives[] = {1, 2, 3, 5};
void Award(txl::Instance self, int step) {
    self[v::paystep] = step;
    if (step < 9) {
        txl::SetBuiltinGlobal(v::score, txl::BuiltinGlobal(v::score) + kPoints[step]);
    } else if (bi::instance_exists(obj::obj_controller).Truthy()) {
        txl::Of(obj::obj_controller)[v::givelives] += kLives[step - 9];
    }
}
}  // namespace
#define ACTORS_SCORE_STEP(n) \
    TXL_EVENT(obj_score, Other_##n) { L(1); Award(self, n - 10); }
ACTORS_SCORE_STEP(10)
ACTORS_SCORE_STEP(11)
ACTORS_SCORE_STEP(12)
ACTORS_SCORE_STEP(13)
ACTORS_SCORE_STEP(14)
ACTORS_SCORE_STEP(15)
ACTORS_SCORE_STEP(16)
ACTORS_SCORE_STEP(17)
ACTORS_SCORE_STEP(18)
ACTORS_SCORE_STEP(19)
ACTORS_SCORE_STEP(20)
ACTORS_SCORE_STEP(21)
ACTORS_SCORE_STEP(22)
#undef ACTORS_SCORE_STEP

// A player for the contact tests: it counts its hurts (user event 0) and bounces (user event 1).
TXL_EVENT(obj_player_test, Create_0) {
    L(1); self[v::hurts] = 0;
          self[v::bounces] = 0;
          self[v::hitcombo] = 0;
          self[v::sliding] = 0;
          self[v::jumpstyle] = 0;
          self[v::invulnerable] = 0;
}
TXL_EVENT(obj_player_test, Other_10) { L(1); self[v::hurts] += 1; }
TXL_EVENT(obj_player_test, Other_11) { L(1); self[v::bounces] += 1; }

// A projectile for the hit tests: it counts its own hit reactions (user event 0).
TXL_EVENT(obj_shot_test, Create_0) { L(1); self[v::hurts] = 0; }
TXL_EVENT(obj_shot_test, Other_10) { L(1); self[v::hurts] += 1; }
