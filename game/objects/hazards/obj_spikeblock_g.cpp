// The quick spike block: the timer cycle at 90 steps; its hurt test and drawing are the spike
// block's own.
#include "Hazards_Shared.h"

using namespace hazards;

namespace {
constexpr int kPeriod = 90;
}  // namespace

TXL_EVENT(obj_spikeblock_g, Create_0) { SpikeTimerCreate(self, kPeriod); }

TXL_EVENT(obj_spikeblock_g, Alarm_0) { SpikeWarning(self); }

TXL_EVENT(obj_spikeblock_g, Alarm_1) { SpikeRise(self); }

TXL_EVENT(obj_spikeblock_g, Alarm_2) { SpikeTimerBack(self, kPeriod); }

TXL_EVENT(obj_spikeblock_g, Other_7) { SpikeTimerOut(self, kPeriod); }
