// Object-model conversions and method calls that values rely on.
#pragma once

#include "Code_Main.h"

// Result codes of the object-model conversions.
enum JSResult : int { JS_DONE = 0, JS_FAILED = 1, JS_PROPAGATING = 2 };

// A value as a number (an instance gives its id, other objects their primitive value).
int JS_ToNumber(RValue* out, const RValue* value, bool keepInt64);
bool JS_IsCallable(const RValue* value);
// Calls value on object (self and other) when it is a method; 1 when it is not one.
int Method_CallOnSelfIfMethod(QBObjectBase* object, RValue* out, RValue* value, int argc, RValue** args);
