// The array built-ins of the math family and the direct element forms compiled code calls.
#pragma once

#include "Code_Function.h"
#include "Code_Main.h"

#include <cstddef>
#include <cstdint>

struct ArrayFunctionEntry {
    const char* name;
    BuiltinCallback callback;
    int argc;
};

// The array members in their registration order (@@array_set_owner@@ last).
const ArrayFunctionEntry* Array_FunctionTable(size_t* count);
void InitArrayFunctions();

// As array_get, but undefined without a report when the value is not an array.
void TXL_array_get(RValue* result, RValue* arrayValue, int32_t index, bool write);
// As array_set, with its messages.
void TXL_array_set(RValue* arrayValue, int32_t index, const RValue* value);
