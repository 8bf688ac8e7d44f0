// The tables that turn variable names into ids and back: the instance-variable and
// global-variable name tables and the name-to-id map of user variables, rebuilt with each load
// of the game data, and the resolution of the compiled code's name records.
#pragma once

#include <cstdint>

struct QBObjectBase;

// Empties the instance-variable table with room for instanceCount names, and the map.
void Code_Variable_Init(int32_t instanceCount);
// Frees every name table.
void Code_Variable_Free();
// Start-up resolution, first pass: a user id (or a built-in's index) for the name.
int32_t Code_Variable_FindOrAddInstance(const char* name);
// Start-up resolution, second pass: a built-in's index, the global-table position of the name,
// or a new entry at its end.
int32_t Code_Variable_FindOrAddGlobal(const char* name);
// Second pass for a name that the first pass made a user variable: the global and instance
// tables name it at position id - 100000, and the map holds it.
void Code_Variable_SetUserName(int32_t id, const char* name);
// Makes the global-variable table count entries long, all empty.
void Code_Variable_SizeGlobalTable(int32_t count);
// The data file's byte-code version is 15 or later: names come from the instance table.
void Code_Variable_SetUnifiedNames(bool unified);
// The text of an id; "<unknown built-in variable>" below 100000, "<unknown variable>" above.
const char* Code_Variable_NameOf(int32_t id);
// The map's id for a name, -1 when absent.
int32_t Code_Variable_MapFind(const char* name);
// The run-time look-up of a name that arrives as text: the map, a built-in, else a new user id.
int32_t Code_Variable_FindOrAddSlot(const char* name);
int32_t Code_Variable_InstanceCount();  // names in use in the instance table
int32_t Code_Variable_GlobalCount();    // entries of the global table
