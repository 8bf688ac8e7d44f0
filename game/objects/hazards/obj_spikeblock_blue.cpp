// A spike block the ON/OFF switch drives: its spikes are out while the switch state is 1.
// The switch sends user event 0 or 1, the state it has just turned to.
#include "Hazards_Shared.h"

using namespace hazards;

// Spikes in, rising at once when the state is already its own.
TXL_EVENT(obj_spikeblock_blue, Create_0) { SpikeSwitchCreate(self, 1, 1); }

// One frame back every 5 steps down to frame 0.
TXL_EVENT(obj_spikeblock_blue, Alarm_0) { SpikeSwitchBack(self); }

TXL_EVENT(obj_spikeblock_blue, Step_0) { SpikeHurtTest(self); }

// Spikes out and held until the switch turns.
TXL_EVENT(obj_spikeblock_blue, Other_7) { SpikesOut(self); }

TXL_EVENT(obj_spikeblock_blue, Other_10) { SpikeRetract(self); }

TXL_EVENT(obj_spikeblock_blue, Other_11) { SpikeExtend(self); }

TXL_EVENT(obj_spikeblock_blue, Draw_0) { SpikeDraw(self); }
