// The path table and instances following paths. A path's index is its slot; slots are never
// reused while the game runs, so a deleted path leaves an empty slot behind.
#pragma once

#include <cstdint>
#include <vector>

class CPath;
struct CInstance;
struct DataChunk;
struct DataFileView;

void Path_Init();  // installs the path answers of path following
void Path_FreeAll();
bool CInstance_StepPath(CInstance* instance);  // true at the path's end

int32_t Path_Add();
int32_t Path_Duplicate(int32_t index);  // -1 for a missing source
bool Path_Assign(int32_t target, int32_t source);
bool Path_Delete(int32_t index);
CPath* Path_Get(int32_t index);
bool Path_Exists(int32_t index);
int32_t Path_Find(const char* name);
const char* Path_GetName(int32_t index);  // "<undefined>" for a missing path
int32_t Path_Count();                     // slots, empty ones included
void Path_ListIds(std::vector<int32_t>* ids);
bool Path_LoadChunk(const DataChunk& chunk, const DataFileView& file);

// The path built-ins of the resource family, path_start and path_end of the game family, and
// draw_path, offered to the drawing family's ordered table.
void Path_RegisterResourceFunctions();
void Path_RegisterInstanceFunctions();
void Path_RegisterDrawFunctions();
