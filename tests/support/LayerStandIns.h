// Stand-ins for what the layer code needs of the frame loop, for tests of layers without a
// booted world: no room is played or visited, destroying an instance's element destroys nothing
// else, and a sequence element's play head has nothing to release.
#pragma once

// Fills the needs nobody installed. Every test program does this before its cases run, and a
// fixture that emptied the table does it again.
void StandIn_FillLayers();
