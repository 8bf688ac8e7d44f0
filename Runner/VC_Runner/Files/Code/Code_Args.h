// The readers built-ins use for their arguments: each accepts the kinds that make sense,
// converts them, and reports a misuse naming the built-in and the argument. Positions count
// from 0; messages show them from 1, except the "::" messages, which show them from 0.
#pragma once

#include "Code_Function.h"
#include "Code_Main.h"

struct RValueArray;

// The entry's name, or "Unknown Function" for none.
const char* Function_NameOf(const BuiltinFunctionEntry* entry);
// The running built-in's name for messages.
inline const char* Function_CurrentName() { return Function_NameOf(g_CurrentBuiltin); }

// Readers of one value taken as argument n (for callers that hold the value, not the array).
double Arg_ReadReal(const RValue* value, int n);
float Arg_ReadFloat(const RValue* value, int n);
int32_t Arg_ReadInt32(const RValue* value, int n);
uint32_t Arg_ReadUInt32(const RValue* value, int n);
int64_t Arg_ReadInt64(const RValue* value, int n);
bool Arg_ReadBool(const RValue* value, int n);
const char* Arg_ReadString(const RValue* value, int n);
RValueArray* Arg_ReadArray(const RValue* value, int n, bool forWrite);

// A plain number in range, the common case, is read in line; everything else by the readers
// above, with the same results.
RVALUE_INLINE double Arg_Real(const RValue* v, int n) {
    return RValue_Kind(v) == KIND_NUMBER ? v->real : Arg_ReadReal(v, n);
}
RVALUE_INLINE float Arg_Float(const RValue* v, int n) {
    return RValue_Kind(v) == KIND_NUMBER ? static_cast<float>(v->real) : Arg_ReadFloat(v, n);
}
RVALUE_INLINE int32_t Arg_Int32(const RValue* v, int n) {
    if (RValue_Kind(v) == KIND_NUMBER && v->real > -2147483649.0 && v->real < 2147483648.0)
        return static_cast<int32_t>(v->real);
    return Arg_ReadInt32(v, n);
}
// A number the unsigned reader takes in line, as a whole word: from 0 up to 2^32.
RVALUE_INLINE bool Arg_IsUInt32Word(double d) { return d >= 0 && d < 4294967296.0; }
RVALUE_INLINE uint32_t Arg_UInt32(const RValue* v, int n) {
    if (RValue_Kind(v) == KIND_NUMBER && Arg_IsUInt32Word(v->real)) return static_cast<uint32_t>(v->real);
    return Arg_ReadUInt32(v, n);
}
RVALUE_INLINE double Arg_GetReal(const RValue* args, int n) { return Arg_Real(&args[n], n); }
RVALUE_INLINE float Arg_GetFloat(const RValue* args, int n) { return Arg_Float(&args[n], n); }
RVALUE_INLINE int32_t Arg_GetInt32(const RValue* args, int n) { return Arg_Int32(&args[n], n); }
RVALUE_INLINE uint32_t Arg_GetUInt32(const RValue* args, int n) { return Arg_UInt32(&args[n], n); }
inline int64_t Arg_GetInt64(const RValue* args, int n) { return Arg_ReadInt64(&args[n], n); }
inline bool Arg_GetBool(const RValue* args, int n) { return Arg_ReadBool(&args[n], n); }

// A string's text (never null); other kinds give their text form in the frame's nursery,
// valid until the next frame starts.
inline const char* Arg_GetString(const RValue* args, int n) { return Arg_ReadString(&args[n], n); }
void* Arg_GetPtr(const RValue* args, int n);
int64_t Arg_GetPtrOrNumber(const RValue* args, int n);
QBObjectBase* Arg_GetStruct(const RValue* args, int n);
// The record (null for a record-less array); with forWrite an immutable array is refused.
inline RValueArray* Arg_GetArray(const RValue* args, int n, bool forWrite) {
    return Arg_ReadArray(&args[n], n, forWrite);
}
// The argument itself when it is a method; a method value in the nursery for a number or
// script reference naming a built-in or an existing script; null after the method message.
const RValue* Arg_GetMethod(const RValue* args, int n, QBObjectBase* self, QBObjectBase* other);

// Reference readers: the payload of a ref of typeId; -1 for a ref of another type; any other
// kind is read as an int32.
int64_t Arg_ReadRef(const RValue* args, int n, uint32_t typeId, bool quiet);
// A reference of the type asked for, the common case, is read in line.
RVALUE_INLINE int64_t Arg_GetRef(const RValue* args, int n, uint32_t typeId, bool quiet) {
    if (RValue_Kind(&args[n]) == KIND_REF && Ref_Type(args[n].i64) == typeId) return args[n].i64;
    return Arg_ReadRef(args, n, typeId, quiet);
}
int32_t Arg_ReadRefIndex(const RValue* args, int n, uint32_t typeId, int32_t max, void* const* table, bool quiet,
                         bool quietType);
// A reference of the type asked for to a live entry, the common case, is read in line.
RVALUE_INLINE int32_t Arg_GetRefIndex(const RValue* args, int n, uint32_t typeId, int32_t max, void* const* table,
                                      bool quiet, bool quietType) {
    if (RValue_Kind(&args[n]) == KIND_REF && Ref_Type(args[n].i64) == typeId) {
        const int32_t index = Ref_Index(args[n].i64);
        if (index >= 0 && index < max && (!table || table[index])) return index;
    }
    return Arg_ReadRefIndex(args, n, typeId, max, table, quiet, quietType);
}
int32_t Arg_GetRefChecked(const RValue* args, int n, uint32_t typeId, bool (*isValid)(int32_t), bool quiet,
                          bool quietType);

// A method object, or a number, int32, int64, bool or script reference naming a built-in or
// an existing script.
bool RValue_IsMethodOrFunction(const RValue* value);
// Reports "%s() must be called in an instance context" unless self is an instance.
void Instance_RequireContext(QBObjectBase* self);
