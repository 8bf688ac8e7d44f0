// The crater lotus: the volcano lotus's cycle in its own colours, spitting homing pollen balls.
#include "Lotus_Shared.h"

using namespace enemies;

namespace {
constexpr LotusSprites kSprites = {381, 382, 383};
}  // namespace

TXL_EVENT(obj_craterlotus, Alarm_0) { LotusWindUp(self, kSprites); }

TXL_EVENT(obj_craterlotus, Alarm_1) { LotusSpit(self, kSprites, obj::obj_lotusball_homing); }

TXL_EVENT(obj_craterlotus, Alarm_2) { LotusRest(self, kSprites); }
