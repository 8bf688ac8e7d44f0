// Object-model conversions, shared objects and method calls that values and objects rely on.
#pragma once

#include "Code_Main.h"

// Result codes of the object-model conversions.
enum JSResult : int { JS_DONE = 0, JS_FAILED = 1, JS_PROPAGATING = 2 };

// A value as a number (an instance gives its id, other objects their primitive value).
int JS_ToNumber(RValue* out, const RValue* value, bool keepInt64);
bool JS_IsCallable(const RValue* value);
// Calls value on object (self and other) when it is a method; 1 when it is not one.
int Method_CallOnSelfIfMethod(QBObjectBase* object, RValue* out, RValue* value, int argc, RValue** args);

// The "Object" prototype; ObjectPrototype_Create makes it when it is missing.
extern QBObjectBase* g_ObjectPrototype;
QBObjectBase* ObjectPrototype_Create();
// Makes an object an ordinary struct: "Object" prototype, class name and property operations.
void JS_MakeStruct(QBObjectBase* object);
// out := a new ordinary struct.
void JS_NewObject(RValue* out);
// A native function as a value ("Function" object).
QBObjectBase* FunctionObject_Create(void (*entry)(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc,
                                                  RValue* args),
                                    int length, bool constructible);
// The text form of a struct: the "toString" of plain structs.
void Struct_ToString(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
// The ordinary property operations.
void JS_DefaultGetOwnProperty(QBObjectBase* object, RValue* out, const char* name);
void JS_DeleteProperty(QBObjectBase* object, RValue* out, const char* name, bool strict);
int JS_DefineOwnProperty(QBObjectBase* object, const char* name, RValue* descriptor, bool throwing);
