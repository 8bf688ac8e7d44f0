// Stand-ins for what the room draw needs of the frame loop, the profiler and shaders, for tests
// that draw without a booted world: a clock that stands still, no shaders, and no particle,
// sequence or overlay drawing.
#pragma once

// Fills the needs nobody installed. Every test program does this before its cases run.
void StandIn_FillRoomDraw();
