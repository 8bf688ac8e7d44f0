// Variable names and reads on objects, as far as values and objects rely on them.
#pragma once

#include "Code_Main.h"

// The id of a user variable name, -1 when the name has none.
int32_t Code_Variable_Lookup(const char* name);
// The id of a name, made a new user variable when it has none (owner unused).
int32_t Code_Variable_FindSlotByName(QBObjectBase* owner, const char* name);
// Index of a built-in variable, or -1.
int32_t Variable_BuiltIn_Find(const char* name);
// Whether the name tables exist, so that the runtime can build structs.
bool Code_Variable_HasNameTable();
// Reads variable id (element arrayIndex, or ARRAY_INDEX_NONE for the whole value) of an object.
bool Variable_GetOnObject(QBObjectBase* object, int32_t id, int32_t arrayIndex, RValue* out, bool create, bool flags);
