// A block that pushes spikes out of its free faces on its own timer: 180 steps in, a 60-step
// warning, the rise, 180 steps out and 5 steps on the way back. Its spikes hurt only while out.
#include "Hazards_Shared.h"

using namespace hazards;

namespace {
constexpr int kPeriod = 180;
}  // namespace

TXL_EVENT(obj_spikeblock, Create_0) {
    SpikeTimerCreate(self, kPeriod);
    L(2); self[v::draw] = true;
}

// Spikes start to rise: the warning sound near the view, frame 1 for 60 steps.
TXL_EVENT(obj_spikeblock, Alarm_0) { SpikeWarning(self); }

TXL_EVENT(obj_spikeblock, Alarm_1) { SpikeRise(self); }

// One frame back; at frame 0 the next wait begins, else 5 steps on.
TXL_EVENT(obj_spikeblock, Alarm_2) { SpikeTimerBack(self, kPeriod); }

// Past frame 1, a player within a pixel of the box is hurt.
TXL_EVENT(obj_spikeblock, Step_0) { SpikeHurtTest(self); }

// Spikes out: the sound near the view, frame 2 held for the period.
TXL_EVENT(obj_spikeblock, Other_7) { SpikeTimerOut(self, kPeriod); }

TXL_EVENT(obj_spikeblock, Draw_0) { SpikeDraw(self); }
