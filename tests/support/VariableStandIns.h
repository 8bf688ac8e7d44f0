// Stand-ins for what the built-in variables need from the rooms, input, graphics, audio, sprites
// and the frame loop, for tests that read and write them without a booted world: no room, no
// input, no sprites, no surface, no time between frames; writes go nowhere.
#pragma once

// Fills the needs nobody installed. Every test program does this before its cases run.
void StandIn_FillVariableServices();
// Every need a stand-in, nothing installed before kept.
void StandIn_VariableServices();
