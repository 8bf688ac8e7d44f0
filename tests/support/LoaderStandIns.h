// Stand-ins for what the loader needs of the other areas, for tests that load a file without a
// booted world: a table of built-ins, assets, rooms and a global object of the test's own, no
// shell switches, and PrepareGame steps that all succeed.
#pragma once

struct GameLoaderServices;

// Fills the needs nobody installed. Every test program does this before its cases run.
void StandIn_FillLoader();
// The same for a table a test emptied.
void StandIn_FillLoader(GameLoaderServices& services);
