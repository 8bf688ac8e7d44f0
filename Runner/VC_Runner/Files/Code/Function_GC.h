// The collector's built-ins: collect, enable, budget and statistics.
#pragma once

// Registered only for game data whose header asks for them (the shell decides).
void InitGCFunctions();
