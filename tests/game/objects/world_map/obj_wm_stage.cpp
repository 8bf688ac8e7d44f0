// A stage to watch the world-map test room by hand: placed first in the room, it sets the globals
// and the keys as on a return from a cleared level (the first panel's, whose clear opens the path
// to its right), and keeps a game controller faded in with its room transitions off.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

namespace {
// Up, down, left, right, enter (Z), test (X), enter (C), -, select (Shift), start (Enter).
constexpr int kMapStageKeys[] = {38, 40, 37, 39, 90, 88, 67, 86, 16, 13};

void QuietController() {
    txl::Instance self{nullptr};
    TXL_WITH(Value(obj::obj_controller)) {
        for (int a = 0; a < 12; ++a) self.alarm[a] = -1;
        self[v::fade] = 1;
    }
}
}  // namespace

TXL_EVENT(obj_wm_stage, Create_0) {
    // The controller starts the game's globals afresh: the return is set over them.
    L(1); bi::instance_create_depth({0, 0, 0, obj::obj_controller});
          QuietController();
    L(2); G[v::gw] = 320;
          G[v::gh] = 240;
          G[v::clear] = 1;
          G[v::level] = 1;
          G[v::checkpoint] = -4;
          G[v::player] = 0;
          G[v::testmode] = true;
          for (int a = 0; a < 10; ++a) {
              G[v::key][a] = kMapStageKeys[a];
              G[v::button][a] = -1;
          }
}

// Before the alarms: the controller's room transition never holds the room still.
TXL_EVENT(obj_wm_stage, Step_1) {
    L(1); QuietController();
          bi::instance_activate_all();
}
