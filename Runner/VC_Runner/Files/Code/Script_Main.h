// The script table: the SCPT chunk, lookups by index, name, function and code index, the
// preparation that binds scripts and runs the global scripts, and calls by index.
#pragma once

#include "Code_Main.h"
#include "Code_Services.h"
#include "Script_Class.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct ScriptTable {
    CScript** scripts;  // a slot may be null
    char** names;       // owned copies
    int32_t count;
};
extern ScriptTable g_Scripts;

// Script arguments of Script_Perform.
struct ScriptArgs {
    int32_t count;
    RValue* values;
};

// Fills the table from the SCPT chunk's payload; fileStart/fileSize are the whole game data,
// which the absolute offsets index. False (table left empty, with a console line) when an
// offset or count points outside the file.
bool Script_LoadChunk(const uint8_t* payload, uint32_t size, const uint8_t* fileStart, size_t fileSize);
void Script_Init();
void Script_Free();
// The global-script list of the game data (code indices), which the loader reads.
void Script_SetGlobalScripts(const int32_t* codeIndices, int32_t count);
// Binds every script to its compiled function and runs the global scripts with the global
// struct as self. An error inside one leaves as a QBTXLException.
bool Script_Prepare();

CScript* Script_Get(int32_t index);
int Script_FindId(const char* name);
const char* Script_GetName(int32_t id);
CScript* Script_FindByFunction(void (*function)());
CScript* Script_FindByCodeIndex(int32_t codeIndex);
void Script_ListIds(std::vector<int32_t>* ids);
int32_t Script_Count();
bool Script_Perform(int32_t index, QBObjectBase* self, QBObjectBase* other, int argc, RValue* result, ScriptArgs* args);

// The built-ins of this area.
void script_execute(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void script_execute_ext(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void script_exists(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void script_get_name(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void InitScriptFunctions();
