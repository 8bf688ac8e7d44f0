// Saved games and changing to another game.
#pragma once

#include <cstdint>

// Saved games: written to a file in the save area or into a buffer; a load is queued and
// applied at the next step (the buffer forms answer whether it worked).
// The step's first act: the queued load, if any; true when a saved game replaced the running
// one. A damaged save changes nothing.
bool Game_ApplyQueuedLoad();
// Shutdown: a load still queued is dropped (its buffer goes with the buffer table).
void Game_ForgetQueuedLoad();
void Game_SaveToFile(const char* name);
bool Game_SaveToBuffer(int32_t buffer);
void Game_LoadFromFile(const char* name);
bool Game_LoadFromBuffer(int32_t buffer);
// Starts this program again with the launch parameters, in the working directory resolved
// against the current one.
void Game_Change(const char* workingDirectory, const char* parameters);
