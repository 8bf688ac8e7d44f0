// Stand-ins for what the room area needs of the frame loop and physics, for tests of rooms and
// layers without a booted world: no room is played or visited, destroying an instance's element
// destroys nothing else, a sequence element's play head has nothing to release, and a room has
// no physics world to take with it.
#pragma once

// Fills the needs nobody installed. Every test program does this before its cases run, and a
// fixture that emptied a table does it again.
void StandIn_FillRoom();
