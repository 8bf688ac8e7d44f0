// Stand-ins for what the window mode needs of the window, for tests that start the graphics layer
// without a booted world: no window or monitor to ask (so no focus), windowed, nothing to place or free, and
// device failures on the error console.
#pragma once

// Fills the needs nobody installed. Every test program does this before its cases run.
void StandIn_FillWindowModeHost();
// Every need a stand-in, nothing installed before kept.
void StandIn_WindowModeHost();
