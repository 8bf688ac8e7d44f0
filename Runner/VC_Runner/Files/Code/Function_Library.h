// The built-in library's family registrations, and the data structures' table helpers.
#pragma once

#include <cstdint>

void DS_FreeAll();
// A new ds_map of count pairs, each given as (key text, number, value text or null: the number).
int32_t DS_Map_CreateFromPairs(int32_t count, ...);

void InitFunctions_Action();
void InitFunctions_Resource();
void InitFunctions_Time();
void InitFunctions_DS();
void InitFunctions_Platform();
void InitFunctions_3D();
