// Stand-ins for objects of other families that the actor physics and the enemy base create or
// test against, until their own families land: the one-shot effect and a bouncy test actor.
#include "Names.h"
#include "Facade.h"

// Animation end: the effect has played once.
TXL_EVENT(obj_smoke, Other_7) { L(1); bi::instance_destroy(); }

// An actor whose object declares bouncy, to show that only the declaration counts.
TXL_EVENT(obj_actor_bouncy, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::bouncy] = 0;
}

// The score pop-up until its family lands: it keeps the step it was asked to pay.
#define ACTORS_SCORE_STEP(n) \
    TXL_EVENT(obj_score, Other_##n) { L(1); self[v::paystep] = n - 10; }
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
