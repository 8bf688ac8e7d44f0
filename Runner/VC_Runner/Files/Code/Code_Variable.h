// Variable names and reads on objects, as far as values rely on them.
#pragma once

#include "Code_Main.h"

// The id of a user variable name, -1 when the name has none.
int32_t Code_Variable_Lookup(const char* name);
// Reads variable id (element arrayIndex, or ARRAY_INDEX_NONE for the whole value) of an object.
bool Variable_GetOnObject(QBObjectBase* object, int32_t id, int32_t arrayIndex, RValue* out, bool create, bool flags);
