// Method values: the method built-in and the function index behind a method.
#pragma once

#include "Code_Main.h"

struct QBObjectBase;

// A script's index + 100000, a built-in's table index, or -1.
int32_t Method_GetFunctionIndex(const RValue* method);
// The name of the script or built-in behind a method value (a script without its source
// prefix), or null when it has none.
const char* Method_GetFunctionName(const RValue* method);

// method(context, function): a method over a built-in or a script, bound to the context when
// it is an object.
void F_Method(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void InitMethodFunctions();
