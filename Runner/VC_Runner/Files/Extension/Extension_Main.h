// The game's extension packages: their functions bound to native libraries and their options.
#pragma once

// Runs every package's initialisation function; false when one fails.
bool Extension_Initialize();
// Runs every package's finalisation function; false when one fails.
bool Extension_Finalize();
