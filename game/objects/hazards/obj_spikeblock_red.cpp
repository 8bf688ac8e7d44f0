// A spike block the ON/OFF switch drives: its spikes are out while the switch state is 0.
// The switch sends user event 0 or 1, the state it has just turned to.
#include "Hazards_Shared.h"

using namespace hazards;

// Spikes in, rising at once when the state is already its own.
TXL_EVENT(obj_spikeblock_red, Create_0) { SpikeSwitchCreate(self, 0, 0); }

// One frame back every 5 steps down to frame 0.
TXL_EVENT(obj_spikeblock_red, Alarm_0) { SpikeSwitchBack(self); }

TXL_EVENT(obj_spikeblock_red, Step_0) { SpikeHurtTest(self); }

// Spikes out and held until the switch turns.
TXL_EVENT(obj_spikeblock_red, Other_7) { SpikesOut(self); }

TXL_EVENT(obj_spikeblock_red, Other_10) { SpikeExtend(self); }

TXL_EVENT(obj_spikeblock_red, Other_11) { SpikeRetract(self); }

TXL_EVENT(obj_spikeblock_red, Draw_0) { SpikeDraw(self); }
