// Comma-separated text into a new ds_grid of strings.
#pragma once

#include <cstddef>
#include <cstdint>

// A new grid holding the fields of the text (read up to its end or a zero byte); -1 when the
// text holds no rows or the grid would be too large.
int32_t CSV_ParseToGrid(const char* text, size_t length);
// The file from the save area when it is there, else the shipped one; -1 when neither or
// when it holds no rows.
int32_t CSV_LoadToGrid(const char* name);
void Csv_RegisterFunctions();
