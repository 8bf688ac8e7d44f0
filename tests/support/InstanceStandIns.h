// Stand-ins for what instances need from the frame loop, the rooms, sprites, drawing, collision,
// physics and skeletons, for tests that create instances without a booted world: no pending
// lists, no room, no sprites, full alpha, and nothing to keep up to date or free elsewhere.
#pragma once

#include "Object_Class.h"

// Fills the needs nobody installed (an area linked in may install its own when the program loads).
void StandIn_FillInstanceServices();

// Every need a stand-in, nothing installed before kept.
void StandIn_InstanceServices();
