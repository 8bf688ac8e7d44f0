// Stand-ins for the collector's clocks, for tests without a booted world: the platform clock and
// a game running at 60 frames a second.
#pragma once

// Fills the needs nobody installed. Every test program does this before its cases run.
void StandIn_FillCollector();
