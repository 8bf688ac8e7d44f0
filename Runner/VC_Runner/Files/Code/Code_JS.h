// The script object model: the property protocol with prototypes, the shared objects
// ("Object" prototype, function objects, Arguments, Array element storage, Error), method
// invocation from engine code, the text and JSON forms of structs, and the conversions and
// comparisons of values under the model's rules.
#pragma once

#include "Code_Main.h"

#include <cstddef>

struct QBObjectBase;
struct CScriptRef;
struct json_object;

// Result codes of the object-model conversions.
enum JSResult : int { JS_DONE = 0, JS_FAILED = 1, JS_PROPAGATING = 2 };

// A scratch value: starts undefined and releases what it holds when it goes.
struct JSValue {
    RValue v;
    JSValue() {
        RValue_InitUndefined(&v);
        v.flags = 0;
    }
    ~JSValue() { RValue_Free(&v); }
    JSValue(const JSValue&) = delete;
    JSValue& operator=(const JSValue&) = delete;
};

using NativeEntry = void (*)(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);

// ---- Shared objects -----------------------------------------------------------------------

// The "Object" prototype; ObjectPrototype_Create makes a new one (the caller keeps it).
extern QBObjectBase* g_ObjectPrototype;
// The prototype of function objects and method values ("[[Method]]", whose "toString" is
// MethodValue_ToString); null until scripts are prepared or a method value is first made.
extern QBObjectBase* g_FunctionPrototype;
QBObjectBase* ObjectPrototype_Create();
// g_FunctionPrototype, made when missing; kept like g_ObjectPrototype.
QBObjectBase* FunctionPrototype_Get();
// A prototype object of a class whose "toString" is the given native.
QBObjectBase* BuiltinPrototype_Create(const char* className, NativeEntry toString);
// The "toString" of method values: "function", then a blank and the function's name when it has one.
void MethodValue_ToString(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
// g_ObjectPrototype, made when missing. Only a global refers to it, so it is made in the oldest
// generation and remembered there, which keeps every collection from sweeping it.
QBObjectBase* ObjectPrototype_Get();
// Makes an object an ordinary struct: "Object" prototype, class name and property operations.
void JS_MakeStruct(QBObjectBase* object);
// out := a new ordinary struct (the old value is released).
void JS_NewObject(RValue* out);
// A native function as a value ("Function" object); constructible ones build ordinary objects.
QBObjectBase* FunctionObject_Create(NativeEntry entry, int length, bool constructible);
// 0 false, 1 the value's prototype chain holds the function's prototype slot, 2 that slot is no object.
int FunctionObject_HasInstance(QBObjectBase* function, const RValue* value);
void ArgumentsObject_Create(RValue* out, QBObjectBase* function, int argc, RValue* args, bool strict);
void ErrorObject_Create(const char* name, QBObjectBase* prototype, RValue* out, int argc, RValue* args);

// ---- Property protocol ----------------------------------------------------------------------

// The ordinary property operations.
void JS_DefaultGetOwnProperty(QBObjectBase* object, RValue* out, const char* name);
void JS_DeleteProperty(QBObjectBase* object, RValue* out, const char* name, bool strict);
// 1 defined (or nothing to change), 0 rejected, 2 rejected while throwing is set.
int JS_DefineOwnProperty(QBObjectBase* object, const char* name, RValue* descriptor, bool throwing);

// Generic operations over the nearest operation on the prototype chain. Found values are plain
// copies of the member cell (no reference taken); absence is KIND_UNSET.
void JS_GetOwnProperty(QBObjectBase* object, RValue* out, const char* name);
uint32_t JS_GetProperty(QBObjectBase* object, RValue* out, const char* name);
bool JS_HasProperty(QBObjectBase* object, const char* name);
bool JS_CanPut(QBObjectBase* object, const char* name);
void JS_Put(QBObjectBase* object, RValue* value, const char* name, bool throwing);
// As JS_GetProperty with script accessors resolved through their getter; out then owns its value.
void JS_GetValue(QBObjectBase* object, RValue* out, const char* name);

// Element storage of "Array" and "Arguments" objects (slot 1 holds the element object).
bool ArrayObject_SetElement(QBObjectBase* elements, int32_t index, const RValue* descriptor);
void Array_PutElement(QBObjectBase* object, RValue* descriptor, const char* name);
void Arguments_PutElement(QBObjectBase* object, RValue* descriptor, const char* name);
void Arguments_GetOwnProperty(QBObjectBase* object, RValue* out, const char* name);
bool Object_GetElementOrMember(const RValue* value, const RValue* key, RValue* out);

// ---- Calling ------------------------------------------------------------------------------------

// 0 done, 2 an exception is propagating.
int Method_Invoke(QBObjectBase* self, QBObjectBase* other, RValue* out, QBObjectBase* function, int argc,
                  RValue* args);
// 1 when value is no method object (nothing called), else Method_Invoke's result.
int Method_CallIfMethod(QBObjectBase* self, QBObjectBase* other, RValue* out, const RValue* value, int argc,
                        RValue* args);
int Method_CallOnSelfIfMethod(QBObjectBase* object, RValue* out, RValue* value, int argc, RValue** args);
void Accessor_CallGetter(QBObjectBase* self, RValue* out, const RValue* accessor);
void Accessor_CallSetter(QBObjectBase* self, const RValue* value, const RValue* accessor);

// ---- Text and JSON ------------------------------------------------------------------------

// The text form of a struct: the "toString" of plain structs.
void Struct_ToString(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
// A new json-c object of the struct's members, own members shadowing inherited ones.
json_object* Struct_ToJsonObject(QBObjectBase* object);

// ---- Conversions and comparisons ------------------------------------------------------------

int F_JS_ToPrimitive(RValue* out, const RValue* value, uint32_t hint);
int JS_OrdinaryToPrimitive(QBObjectBase* object, RValue* out, uint32_t hint);
// A value as a number (an instance gives its id, other objects their primitive value).
int JS_ToNumber(RValue* out, const RValue* value, bool keepInt64);
int JS_ToString(RValue* out, const RValue* value);
bool JS_ToBoolean(const RValue* value);
int JS_ToInt32(RValue* out, const RValue* value);
int JS_ToUint32(RValue* out, const RValue* value);
bool JS_IsCallable(const RValue* value);
int JS_AbstractEquals(double* out, const RValue* x, const RValue* y);
bool JS_StrictEquals(const RValue* x, const RValue* y);
// out := 1.0 or 0.0, or undefined when either side is NaN.
int JS_LessThan(RValue* out, const RValue* x, const RValue* y, bool leftFirst);
bool JS_SameValue(const RValue* a, const RValue* b);

// Writes the number's text (precision <= 0: shortest round trip; else that many significant
// digits) and a terminator; the end of the text, or null when the buffer is too small.
char* Number_ToText(char* buffer, double value, int precision, size_t size);
bool JS_IsWhiteSpace(uint32_t codePoint);
bool IsDigitInBase(int character, int base);
bool Double_IsNonFinite(double value);

// ---- Services of the byte-code interpreter and the JSON writer --------------------------------

// Runs a byte-code method body: locals object, Arguments object, profiling and the release of
// the locals, which an accessor call keeps only for code that keeps its locals.
void VM_InvokeMethodBody(CScriptRef* method, QBObjectBase* self, QBObjectBase* other, RValue* out, int argc,
                         RValue* args, bool accessorCall);
// The interpreter's unwinding flag: an exception is propagating.
bool VM_IsUnwinding();
// A value as a new json-c value.
json_object* Json_FromValue(const RValue* value);
