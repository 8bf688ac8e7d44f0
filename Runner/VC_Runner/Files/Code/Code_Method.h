// Method values (a compiled function packed into a value, optionally bound to a self), calling
// them, new empty structs and method objects as values, and the constructor's link to the
// function's static struct.
#pragma once

#include "Code_Function.h"

struct QBObjectBase;

// out becomes a new method value over function; boundSelf null leaves it unbound. A method
// over a script function carries the script's static struct.
void Method_Create(RValue* out, ScriptFunction function, QBObjectBase* boundSelf);
// Calls a method value, a function number (built-in index or script id) or a script reference
// with argc arguments. A bound method runs with its bound self, an unbound one with self.
RValue* Method_Call(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, const RValue* method,
                    RValue** args);
// out becomes a new empty struct.
void Struct_NewValue(RValue* out);
// out becomes a new empty method object.
void ScriptRef_NewValue(RValue* out);
// The start of a constructor body: self takes the static struct of script id as its prototype.
// Answers whether the static struct still needs its one-time filling (statics and methods).
bool Constructor_Begin(QBObjectBase* self, int32_t scriptId, bool* staticsFilled);
// Stores value as member name of a static struct, keeping the struct owned across the store.
void StaticStruct_SetMember(QBObjectBase* staticStruct, const char* name, const RValue* value);
// out becomes a new method value over function number index (a built-in's table index or a
// script id); false, with out unchanged, when index names neither.
bool Method_FromFunctionIndex(RValue* out, int32_t index, QBObjectBase* boundSelf);
