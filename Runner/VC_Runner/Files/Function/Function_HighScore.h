// The ten-place high-score table, kept in the save area as "hiscore.dat".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kHighScorePlaces = 10;

// Every place back to the default name and 0 (at pre-initialisation and highscore_clear).
void HighScore_Init();
// Saves the table when it changed (at shutdown).
void HighScore_Shutdown();
// Loads "hiscore.dat" (the "HighScore.." step of the registration).
void InitFunctions_HighScore();
// The table's built-ins, registered with the interaction family's names.
void HighScore_RegisterFunctions();

// The table operation: inserts above the first place with a strictly lower score.
void HighScore_Add(const char* name, int32_t score);
// Place 1 to 10; the empty text and 0 outside.
std::string HighScore_Name(int32_t place);
int32_t HighScore_Value(int32_t place);
bool HighScore_Changed();

// The file's bytes for the table, and the reader: every read is bounded by the real length,
// and a file that is not ours or claims more than it holds leaves the table as it was.
std::vector<uint8_t> HighScore_Serialise();
void HighScore_LoadFromMemory(const uint8_t* data, size_t size);
