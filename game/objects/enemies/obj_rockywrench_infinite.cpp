// Keeps one wrench mole at its place, a new one 90 steps after the last is gone. Only an existing
// mole counts; neither the mole nor the spawner is region-deactivated by the level, and the pause
// deactivates both together, so a live mole is never taken for gone.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr int kReplaceAfter = 90;

void NewMole(txl::Instance self) {
    self[v::ready] = 0;
    self[v::gen] = scr::instance_create({self.x, self.y, obj::obj_rockywrench});
}
}  // namespace

TXL_EVENT(obj_rockywrench_infinite, Create_0) {
    L(1); NewMole(self);  // and step 2
}

TXL_EVENT(obj_rockywrench_infinite, Step_0) {
    L(1); if (self[v::ready] == 0 && !bi::instance_exists(self[v::gen]).Truthy()) {
              self[v::ready] = 1;
              self.alarm[0] = kReplaceAfter;
          }
}

TXL_EVENT(obj_rockywrench_infinite, Alarm_0) {
    L(1); NewMole(self);  // and step 2
}
