// Stand-ins for what the input tells the debug overlay, for tests that step input or send window
// messages without a booted world: no overlay takes anything.
#pragma once

// Fills the needs nobody installed. Every test program does this before its cases run.
void StandIn_FillInput();
