// A stand-in for the score pop-up, whose own family has not landed: it rises, slowing, and goes
// once it stops rising. Its user events pay the award (points to the score, lives to the
// controller, when there is one) and keep the step they were asked for, as the pop-up's own
// sprites are not in the game data yet.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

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
#define SCORE_STEP(n) \
    TXL_EVENT(obj_score, Other_##n) { L(1); Award(self, n - 10); }
SCORE_STEP(10)
SCORE_STEP(11)
SCORE_STEP(12)
SCORE_STEP(13)
SCORE_STEP(14)
SCORE_STEP(15)
SCORE_STEP(16)
SCORE_STEP(17)
SCORE_STEP(18)
SCORE_STEP(19)
SCORE_STEP(20)
SCORE_STEP(21)
SCORE_STEP(22)
#undef SCORE_STEP
