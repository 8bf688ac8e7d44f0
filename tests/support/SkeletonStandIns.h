// Stand-ins for what skeleton animations report to and ask of the game, for tests that pose
// skeletons without a booted world: no instance events, the usual frame epsilon, 30 frames a
// second.
#pragma once

// Fills the needs nobody installed. Every test program does this before its cases run, and a
// fixture that emptied the table does it again.
void StandIn_FillSkeleton();
