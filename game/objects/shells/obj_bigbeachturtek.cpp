// The big shell-less walker: slides out of a stomped big shell walker, rests, hops up, walks and climbs
// back into either big shell.
#include "Shells_Late_Shared.h"

using namespace shells;

namespace {
constexpr BigShellless kMe{184, 189, 191, 190, false};
}  // namespace

TXL_EVENT(obj_bigbeachturtek, Create_0) { BigShelllessCreate(self, kMe); }

TXL_EVENT(obj_bigbeachturtek, Alarm_10) { BigShelllessAlarm(self, kMe); }

TXL_EVENT(obj_bigbeachturtek, Step_0) { BigShelllessStep(self, kMe); }

TXL_COLLISION(obj_bigbeachturtek, obj_shell) { BigShelllessEnters(self, other); }
