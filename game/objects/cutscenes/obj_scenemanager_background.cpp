// The card picture behind a dialogue page: the scene card's letterboxed picture and sliding layer,
// without freezing anything, counter layer, hint or end action. Thirteen steps on, the first
// release of jump removes it.
#include "Scene_Card.h"

using namespace cutscenes;

namespace {
constexpr int kSkippableAfter = 13;
}  // namespace

TXL_EVENT(obj_scenemanager_background, Create_0) {
    L(1); StartCard(self);
    L(2); self.alarm[1] = kSkippableAfter;
          self.alarm[3] = 3;
}

TXL_EVENT(obj_scenemanager_background, Alarm_1) { L(1); self[v::start] = true; }

TXL_EVENT(obj_scenemanager_background, Alarm_3) { SlideToCentre(self); }

TXL_EVENT(obj_scenemanager_background, Step_0) {
    L(1); if (Value(self[v::start]).Truthy() && scr::input_check_released(kJump).Truthy()) bi::instance_destroy();
}

TXL_EVENT(obj_scenemanager_background, Draw_0) { DrawCard(self, false); }

// One backdrop a dialogue page: its surface goes with it.
TXL_EVENT(obj_scenemanager_background, CleanUp_0) { L(1); FreeCard(self); }
