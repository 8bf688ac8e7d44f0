// Getters and setters of the global block of the built-in variable table, bound into the slots
// that the table registered, and the error state they own.
#pragma once

#include <cstdint>

struct RefString;
struct RValue;

struct GlobalVariableState {
    bool errorOccurred = false;
    RefString* errorLast = nullptr;  // null reads as ""
    bool showScoreSet = false;       // a script wrote show_score (kept with the saved game)
};
extern GlobalVariableState g_GlobalVariables;

// The arguments of the running function: contiguous values owned by the caller, and their
// count. The interpreter and script calls save, set and restore them around each call.
struct RunningArguments {
    RValue* values = nullptr;
    int32_t count = 0;
};
extern RunningArguments g_RunningArguments;

// A new string copy of path with a separator appended unless it already ends in one; an
// empty or missing path stays empty.
void RValue_SetDirectoryString(RValue* value, const char* path);

// Binds every global row built so far; backgrounds, views, input and graphics rows read
// neutral values until their areas come.
void Variable_BindGlobals();
// Binds both blocks; called once the table is registered.
void Variable_BindBuiltIns();
// Frees the last error text.
void Variable_GlobalShutdown();
