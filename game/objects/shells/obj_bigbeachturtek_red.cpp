// The big red shell-less walker: the big shell-less walker that also turns back at ledges.
#include "Shells_Late_Shared.h"

using namespace shells;

namespace {
constexpr BigShellless kMe{185, 186, 188, 187, true};
}  // namespace

TXL_EVENT(obj_bigbeachturtek_red, Create_0) { BigShelllessCreate(self, kMe); }

TXL_EVENT(obj_bigbeachturtek_red, Alarm_10) { BigShelllessAlarm(self, kMe); }

TXL_EVENT(obj_bigbeachturtek_red, Step_0) { BigShelllessStep(self, kMe); }

TXL_COLLISION(obj_bigbeachturtek_red, obj_shell) { BigShelllessEnters(self, other); }
