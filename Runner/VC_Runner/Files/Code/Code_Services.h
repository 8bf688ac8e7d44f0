// Services of the script table and the extension binding that the call machinery uses.
#pragma once

#include "Code_Main.h"

// Index of the script with exactly this name (searched from the last index down), or -1.
int Script_FindIndex(const char* name);
// Index of the first extension function with exactly this name, in package order, or -1.
int Extension_FindFunction(const char* name);
// Calls extension function index with argc contiguous values; false when there is none.
bool Extension_CallFunction(QBObjectBase* self, QBObjectBase* other, int index, int argc, RValue* args, RValue* result);
