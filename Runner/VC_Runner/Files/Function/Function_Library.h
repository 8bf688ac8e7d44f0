// The built-in library's families still to come and the tables they keep: data structures,
// binary files and high scores.
#pragma once

#include <cstdint>

void File_CloseAllBinary();
void DS_FreeAll();
// A new ds_map of count pairs, each given as (key text, number, value text or null: the number).
int32_t DS_Map_CreateFromPairs(int32_t count, ...);
void HighScore_Init();
void HighScore_Shutdown();  // saves "hiscore.dat" when it changed

void InitFunctions_HighScore();
void InitFunctions_Game();
void InitFunctions_Action();
void InitFunctions_Resource();
void InitFunctions_Interaction(bool modernRuntime);
void InitFunctions_Time();
void InitFunctions_DS();
void InitFunctions_Platform();
void InitFunctions_3D();
