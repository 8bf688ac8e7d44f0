/*
 * Turns the script values given to built-ins into C++ types. A value of the wrong kind is reported
 * under the running function's name, and the reader then answers a fallback such as 0, an empty
 * string, null or -1, which its caller must be ready for. The number readers switch on the kind,
 * send numeric text and objects through ArgConvertedNumber and then call themselves on the number
 * that comes back. Converted text and newly made methods live in the nursery, so callers do not
 * free them. The reference readers take either a typed reference or a plain number as an index.
 */
#include "Code_Args.h"

#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_Services.h"
#include "Code_String.h"
#include "MemoryManager.h"
#include "Nursery.h"

#include <cmath>
#include <cstring>

namespace {

// Truncation toward zero; NaN and values out of range give the most negative integer.
int64_t ArgTrunc64(double d) {
    // The upper limit is 2 to the power 63, which a double holds exactly; INT64_MAX would round up
    // to it, hence the strict comparison. The test guards the cast, which C++ leaves undefined out
    // of range.
    return d >= -9223372036854775808.0 && d < 9223372036854775808.0 ? static_cast<int64_t>(d) : INT64_MIN;
}
// The limits lie one past the int32 range because the fraction is dropped: 2147483647.9 still
// gives 2147483647.
int32_t ArgTrunc32(double d) { return d > -2147483649.0 && d < 2147483648.0 ? static_cast<int32_t>(d) : INT32_MIN; }

// Independent of the locale, and fine with negative char values, which std::isdigit does not
// accept.
bool ArgIsDigit(char c) { return c >= '0' && c <= '9'; }

// Numeric strings and objects converted to a number value (JS_ToNumber: trailing text gives NaN,
// large hexadecimal text an int64) for the reader to read again; false for any other kind. With
// minusCounts a string of a minus and a digit counts as numeric too.
bool ArgConvertedNumber(const RValue* v, bool minusCounts, bool keepInt64, JSValue* out) {
    uint32_t kind = RValue_Kind(v);
    if (kind == KIND_STRING) {
        const char* text = RValue_GetString(v);
        // Only the start of the text is judged. "12abc" passes and is left to JS_ToNumber, while
        // "abc", ".5" and empty text are refused. The second character is read only after a minus,
        // so never past the terminator.
        bool numeric = text && (ArgIsDigit(text[0]) || (minusCounts && text[0] == '-' && ArgIsDigit(text[1])));
        if (!numeric) return false;
    } else if (kind != KIND_OBJECT) {
        return false;
    }
    // A conversion method that raised leaves no number: read 0.
    if (JS_ToNumber(&out->v, v, keepInt64) != JS_DONE ||
        (RValue_Kind(&out->v) != KIND_NUMBER && RValue_Kind(&out->v) != KIND_INT64))
        RValue_SetReal(&out->v, 0.0);
    // The output is now a number or an int64, kinds that the readers take directly, so their call
    // to themselves goes one level deep.
    return true;
}

// Arguments are counted from 0 in the code and from 1 in the message; the tag tells which reader
// reported.
void ArgReportNumber(const RValue* v, int n, const char* tag) {
    Error_Report("%s argument %d incorrect type (%s) expecting a Number%s", Function_CurrentName(), n + 1,
                 RValue_KindName(v), tag);
}

}  // namespace

const char* Function_NameOf(const BuiltinFunctionEntry* entry) {
    return entry && entry->name ? entry->name : "Unknown Function";
}

double Arg_ReadReal(const RValue* v, int n) {
    switch (RValue_Kind(v)) {
        case KIND_NUMBER:
        case KIND_BOOL: return v->real;
        case KIND_INT32:
        case KIND_REF: return static_cast<double>(v->i32);
        // Above 2 to the power 53 a double cannot hold every integer, so 9007199254740993 reads as
        // 9007199254740992.
        case KIND_INT64: return static_cast<double>(v->i64);
        default: {
            JSValue number;
            if (ArgConvertedNumber(v, false, false, &number)) return Arg_ReadReal(&number.v, n);
            ArgReportNumber(v, n, " (QBGR)");
            return 0.0;
        }
    }
}

float Arg_ReadFloat(const RValue* v, int n) {
    switch (RValue_Kind(v)) {
        case KIND_NUMBER:
        case KIND_BOOL: return static_cast<float>(v->real);
        case KIND_INT32:
        case KIND_REF: return static_cast<float>(v->i32);
        case KIND_INT64: return static_cast<float>(v->i64);
        default: {
            JSValue number;
            // A leading minus counts here, so the text "-5" reads as -5; the other number readers
            // in this group pass false and report it.
            if (ArgConvertedNumber(v, true, false, &number)) return Arg_ReadFloat(&number.v, n);
            ArgReportNumber(v, n, " (QBGF)");
            return 0.0f;
        }
    }
}

int32_t Arg_ReadInt32(const RValue* v, int n) {
    switch (RValue_Kind(v)) {
        case KIND_NUMBER:
        // Truncated to 64 bits first and then cut to the low 32, so large values wrap:
        // 4294967295.0 reads as -1 and 4294967297.0 as 1. NaN becomes INT64_MIN, whose low half is
        // 0.
        case KIND_BOOL: return static_cast<int32_t>(static_cast<uint32_t>(ArgTrunc64(v->real)));
        case KIND_INT32:
        case KIND_INT64:
        case KIND_REF: return v->i32;
        default: {
            JSValue number;
            if (ArgConvertedNumber(v, false, false, &number)) return Arg_ReadInt32(&number.v, n);
            ArgReportNumber(v, n, " (QBGI32)");
            return 0;
        }
    }
}

uint32_t Arg_ReadUInt32(const RValue* v, int n) {
    double d;
    switch (RValue_Kind(v)) {
        case KIND_NUMBER:
        case KIND_BOOL: d = v->real; break;
        case KIND_INT32:
        case KIND_INT64:
        case KIND_REF: return static_cast<uint32_t>(v->i32);
        default: {
            JSValue number;
            if (ArgConvertedNumber(v, false, false, &number)) return Arg_ReadUInt32(&number.v, n);
            ArgReportNumber(v, n, " (QBGU32)");
            return 0;
        }
    }
    // Negative numbers go through 32 bits, so -1 gives 4294967295 and anything below the int32
    // range gives 2147483648. The rest go through 64 bits, which keeps 3000000000 whole; NaN is
    // not below 0 and ends as 0.
    if (d < 0) return static_cast<uint32_t>(ArgTrunc32(d));
    return static_cast<uint32_t>(ArgTrunc64(d));
}

int64_t Arg_ReadInt64(const RValue* v, int n) {
    switch (RValue_Kind(v)) {
        case KIND_NUMBER:
        case KIND_BOOL: return ArgTrunc64(v->real);
        case KIND_INT32:
        case KIND_REF: return v->i32;
        case KIND_INT64: return v->i64;
        default: {
            // Large hexadecimal text stays exact as an int64.
            JSValue number;
            if (ArgConvertedNumber(v, false, true, &number)) return Arg_ReadInt64(&number.v, n);
            ArgReportNumber(v, n, "");
            return 0;
        }
    }
}

bool Arg_ReadBool(const RValue* v, int n) {
    switch (RValue_Kind(v)) {
        // A number is true only above 0.5, so 0.5 and -1 are false, whereas a value of boolean
        // kind is true for anything but zero.
        case KIND_NUMBER: return v->real > 0.5;
        case KIND_BOOL: return v->real != 0.0 || std::isnan(v->real);
        case KIND_PTR:
        case KIND_OBJECT: return v->ptr != nullptr;
        case KIND_INT32:
        case KIND_REF: return v->i32 > 0;
        case KIND_INT64: return v->i64 > 0;
        // Undefined is false without a report; a string, even "1", goes to the default case.
        case KIND_UNDEFINED: return false;
        default:
            Error_Report("%s argument %d incorrect type (%s) expecting a Boolean (QBGB)", Function_CurrentName(), n + 1,
                         RValue_KindName(v));
            return false;
    }
}

const char* Arg_ReadString(const RValue* v, int n) {
    switch (RValue_Kind(v)) {
        case KIND_STRING: return RValue_GetString(v) ? RValue_GetString(v) : String_Empty();
        case KIND_NUMBER: case KIND_ARRAY: case KIND_PTR: case KIND_UNDEFINED: case KIND_OBJECT:
        case KIND_INT32: case KIND_INT64: case KIND_BOOL: case KIND_REF: {
            int capacity = 16;
            auto* block = static_cast<char*>(MemoryManager_Alloc(static_cast<size_t>(capacity), __FILE__, __LINE__, true));
            char* write = block;
            struct BlockGuard {
                char** block;
                // The guard holds the address of the variable and not the block's own address, so
                // it frees whichever block is current after RValue_AppendText has grown the text,
                // on every way out.
                ~BlockGuard() { MemoryManager_Free(*block); }
            } guard{&block};
            RValue_AppendText(&write, &block, &capacity, v);
            size_t length = static_cast<size_t>(write - block);
            // Sized to the text: the nursery's blocks are 16-byte aligned anyway.
            auto* copy = static_cast<char*>(Nursery_Alloc(length + 1));
            if (!copy) return String_Empty();
            std::memcpy(copy, block, length);
            copy[length] = 0;
            return copy;
        }
        default:
            Error_Report("%s argument %d incorrect type (%s) expecting a String (QBGS)", Function_CurrentName(), n + 1,
                         RValue_KindName(v));
            return String_Empty();
    }
}

void* Arg_GetPtr(const RValue* args, int n) {
    const RValue* v = &args[n];
    if (RValue_Kind(v) == KIND_PTR) return v->ptr;
    Error_Report("%s argument %d incorrect type (%s) expecting a Pointer", Function_CurrentName(), n + 1,
                 RValue_KindName(v));
    return nullptr;
}

int64_t Arg_GetPtrOrNumber(const RValue* args, int n) {
    const RValue* v = &args[n];
    switch (RValue_Kind(v)) {
        case KIND_NUMBER: return ArgTrunc64(v->real);
        // The pointer is read through the integer member, so its address comes back as a number.
        case KIND_PTR:
        case KIND_INT64: return v->i64;
        case KIND_INT32:
        case KIND_REF: return v->i32;
        default:
            Error_Report("%s argument %d incorrect type (%s) expecting a Number or Pointer", Function_CurrentName(),
                         n + 1, RValue_KindName(v));
            return -1;
    }
}

QBObjectBase* Arg_GetStruct(const RValue* args, int n) {
    const RValue* v = &args[n];
    // Instances are objects too, so the kind of the object itself has to be tested to keep them
    // out.
    if (v->kind == KIND_OBJECT && v->obj && v->obj->m_kind != OBJECT_KIND_INSTANCE) return v->obj;
    Error_Report("%s argument %d incorrect type (%s) needs to be a struct", Function_CurrentName(), n + 1,
                 RValue_KindName(v));
    return nullptr;
}

RValueArray* Arg_ReadArray(const RValue* v, int n, bool forWrite) {
    if (RValue_Kind(v) != KIND_ARRAY) {
        Error_Report("%s :: argument %d is not an array", Function_CurrentName(), n);
        return nullptr;
    }
    if (forWrite && v->arr && (v->arr->flags & RValueArray::kFlagImmutable)) {
        Error_Report("%s :: argument %d cannot be an immutable array", Function_CurrentName(), n);
        return nullptr;
    }
    // An array value without storage passes both checks and gives null with no report.
    return v->arr;
}

bool RValue_IsMethodOrFunction(const RValue* value) {
    switch (value->kind) {
        case KIND_OBJECT: return value->obj && QBObjectBase_IsMethod(value->obj);
        case KIND_REF:
            if (Ref_Type(value->i64) != REF_SCRIPT) return false;
            [[fallthrough]];
        case KIND_NUMBER:
        case KIND_INT32:
        case KIND_INT64:
        case KIND_BOOL: {
            int32_t index = RValue_ToInt32(value);
            if (index < 0) return false;
            // Function numbers from 0 up to the built-in count are built-ins, and scripts start at
            // SCRIPT_ID_BASE; a number in the gap between names nothing.
            if (index < g_BuiltinFunctions.count) return true;
            return index >= SCRIPT_ID_BASE && Script_Exists(index);
        }
        default: return false;
    }
}

const RValue* Arg_GetMethod(const RValue* args, int n, QBObjectBase* self, QBObjectBase* other) {
    const RValue* v = &args[n];
    if (!RValue_IsMethodOrFunction(v)) {
        Error_Report("%s :: argument %d is neither a method or a function", Function_CurrentName(), n);
        return nullptr;
    }
    // A method object is handed back as the argument itself; for a number or script reference the
    // answer is a new nursery value.
    if (RValue_Kind(v) == KIND_OBJECT) return v;
    // The method built-in makes (and caches) the unbound method of a function number.
    static int32_t s_methodIndex = -1;
    // The remembered index is checked against the table by name before each use and looked up
    // again if it no longer fits.
    if (s_methodIndex < 0 || s_methodIndex >= g_BuiltinFunctions.count ||
        std::strcmp(g_BuiltinFunctions.items[s_methodIndex].name, "method") != 0) {
        s_methodIndex = -1;
        // The scan runs downwards without stopping, so the lowest index of that name wins.
        for (int32_t i = g_BuiltinFunctions.count - 1; i >= 0; --i)
            if (std::strcmp(g_BuiltinFunctions.items[i].name, "method") == 0) s_methodIndex = i;
    }
    RValue* method = Nursery_NewValue();
    if (s_methodIndex < 0) return method;
    // The two arguments of the method built-in: undefined, for no bound self, and the function
    // number.
    RValue pair[2];
    RValue_InitUndefined(&pair[0]);
    pair[0].flags = 0;
    RValue_InitReal(&pair[1], RValue_ToInt32(v));
    pair[1].flags = 0;
    RValue* pointers[2] = {&pair[0], &pair[1]};
    Function_CallByIndex(self, other, *method, 2, s_methodIndex, pointers);
    return method;
}

int64_t Arg_ReadRef(const RValue* args, int n, uint32_t typeId, bool quiet) {
    const RValue* v = &args[n];
    // A plain number is taken as an index of whatever type was asked for; only a reference carries
    // a type to check.
    if (RValue_Kind(v) != KIND_REF) return Arg_ReadInt32(v, n);
    uint32_t type = Ref_Type(v->i64);
    if (type == typeId) return v->i64;
    if (!quiet)
        Error_Report("%s argument %d incorrect type (%s) expecting a %s", Function_CurrentName(), n + 1,
                     Ref_TypeName(type), Ref_TypeName(typeId));
    return -1;
}

int32_t Arg_ReadRefIndex(const RValue* args, int n, uint32_t typeId, int32_t max, void* const* table, bool quiet,
                         bool quietType) {
    auto index = static_cast<int32_t>(Arg_GetRef(args, n, typeId, quietType));
    // The range test comes before the table is read. A bad index is reported but still returned,
    // and with a max of 10 the last valid index is 9.
    if (!quiet && (index < 0 || index >= max || (table && !table[index])))
        Error_Report("%s argument %d invalid reference to (%s) - requested %d max is %d", Function_CurrentName(), n + 1,
                     Ref_TypeName(typeId), index, max);
    return index;
}

int32_t Arg_GetRefChecked(const RValue* args, int n, uint32_t typeId, bool (*isValid)(int32_t), bool quiet,
                          bool quietType) {
    auto index = static_cast<int32_t>(Arg_GetRef(args, n, typeId, quietType));
    // Without a check function any index is accepted.
    if (!quiet && isValid && !isValid(index))
        Error_Report("%s argument %d invalid reference to (%s) - requested %d", Function_CurrentName(), n + 1,
                     Ref_TypeName(typeId), index);
    return index;
}

void Instance_RequireContext(QBObjectBase* self) {
    // A struct as self is reported just as a missing self is.
    if (!self || self->m_kind != OBJECT_KIND_INSTANCE)
        Error_Report("%s() must be called in an instance context", Function_CurrentName());
}
