// The spiked trunk of a skewer that rams left: it waits, pulls back 32 pixels, holds, rams until
// ground beyond its home or full reach stops it, holds and slides home; it hurts along its whole
// column in every state. The skewer parent smashes blocks and caps its speed.
#include "Hazards_Shared.h"

using namespace hazards;

// parent -1 until the base sets it; not ready; the first cycle in 120 steps.
TXL_EVENT(obj_skewertrunk_left, Create_0) { TrunkCreate(self); }

// Wait on, a step at a time, while more than 64 pixels out of view; else pull back for 32 steps.
TXL_EVENT(obj_skewertrunk_left, Alarm_0) { TrunkStart(self, kTrunkLeft); }

// Stop, snap to the grid, hold 60 steps.
TXL_EVENT(obj_skewertrunk_left, Alarm_1) { TrunkHold(self, kTrunkLeft); }

// Ram: gravity 0.3 toward the ram.
TXL_EVENT(obj_skewertrunk_left, Alarm_2) { TrunkRam(self, kTrunkLeft); }

// Slide home at 1 pixel a step with a fresh brick count.
TXL_EVENT(obj_skewertrunk_left, Alarm_3) { TrunkReturn(self, kTrunkLeft); }

// Probe the ground; home again, or land, stop on it, or stop at full reach; hurt along the column.
TXL_EVENT(obj_skewertrunk_left, Step_2) { TrunkEndStep(self, kTrunkLeft); }

// The head, then the body back to the base.
TXL_EVENT(obj_skewertrunk_left, Draw_0) { TrunkDraw(self, kTrunkLeft); }
