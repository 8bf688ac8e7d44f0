// The goal tape slides up and down between the posts. Running past the goal line under it ends
// the level without a bonus; cutting it pays by how high it was.
#include "Goal_Shared.h"

using namespace level_control;

namespace {
// The tape turns at its start and this far above it.
constexpr int kRun = 120;
constexpr int kTopBonus = 50, kHighBonus = 40, kTopPopup = 1;

// How much the cut is worth by its height above the start: the top earns a pop-up too.
void HeightBonus(txl::Instance self) {
    if (self.y < self.ystart - 118) {
        G[v::bonusadd] = kTopBonus;
        self[v::myscore] = scr::instance_create({self.x + 8, self.y, obj::obj_score});
        TXL_WITH(self[v::myscore]) bi::event_user(kTopPopup);
    } else if (self.y < self.ystart - 112) {
        G[v::bonusadd] = kHighBonus;
    } else if (self.y >= self.ystart - 112) {
        G[v::bonusadd] = bi::round((self.ystart - self.y) / 112 * 29 + 1);
    }
}
}  // namespace

TXL_EVENT(obj_goal_tape, Create_0) {
    L(1); self.vspeed = -1;
    L(2); self[v::pos] = 0;
}

TXL_EVENT(obj_goal_tape, Step_0) {
    L(1); if (bi::instance_exists(obj::obj_playerparent).Truthy() &&
              txl::Of(Value(obj::obj_playerparent)).x > self.x + 16) {
        L(2); scr::audio_stop_play_sound({kGoalFanfare, 0, false});
        L(3); G[v::speedlines] = false;
        L(4); const Value vspeed = txl::Of(Value(obj::obj_playerparent)).vspeed;
              TXL_WITH(Value(obj::obj_playerparent)) ReplaceByClear(self, vspeed);
        L(5); bi::instance_destroy();
              return;
          }
    L(6); self[v::pos] = self[v::pos] - self.vspeed;
    L(7); if (self[v::pos] == 0 || self[v::pos] == kRun) self.vspeed = -self.vspeed;
}

TXL_COLLISION(obj_goal_tape, obj_playerparent) {
    L(1); scr::audio_stop_play_sound({kGoalFanfare, 0, false});
    L(2); HeightBonus(self);
    L(3); TXL_WITH(other.id) ReplaceByClear(self, self.vspeed);
    L(4); scr::instance_create({0, 0, obj::obj_score_goal});
    L(5); scr::instance_create({self.x + 24, self.y + 12, obj::obj_goal_tape_b});
    L(6); bi::instance_destroy();
}
