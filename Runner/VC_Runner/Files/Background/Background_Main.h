// Backgrounds and tilesets: the table loaded from the BGND chunk of the game data.
#pragma once

#include <cstdint>
#include <vector>

struct CBackground;
struct DataChunk;
struct DataFileView;

CBackground* Background_Get(int32_t index);  // null outside the table and for an empty slot
bool Background_Exists(int32_t index);
const char* Background_GetName(int32_t index);  // "<undefined>" when it does not exist
int32_t Background_FindByName(const char* name);  // case matters; the lowest index, else -1
void Background_GetIds(std::vector<int32_t>* out);
int32_t Background_Count();

// Reads the BGND chunk. A record, texture page entry or frame table that does not lie whole
// inside the file fails the load with a message naming the background.
bool Background_LoadChunk(const DataChunk& chunk, const DataFileView& file);
void Background_InitTextures();
void Background_FreeAll();
