// The languages a game was made in, from its data file. Chunk "LANG" (a layout of ours):
//   u32 version (1)
//   u32 count, then count string references: each language's ISO 639 name ("en", "de", ...), in
//   the order the game lists them
// A game without the chunk has none.
#pragma once

#include <cstdint>

#include "DataFile_Container.h"

// Forgets the languages and has the loader read the LANG chunk of the next game loaded.
void Language_InstallChunkReader();
// Replaces the languages by the chunk's; false, with none left and the loader's error set, when
// the chunk is malformed.
bool Language_LoadChunk(const DataChunk& chunk, const DataFileView& file);
int32_t Language_Count();
// The name of language i, or null outside the list.
const char* Language_Name(int32_t index);
void Language_Clear();
