/*
 * Turns the script values passed to a built-in function into plain C++ numbers, booleans, text,
 * arrays and callables, and helps built-ins build arrays, call back into functions and resolve
 * array ranges. The number readers switch on the value's kind and share one fallback for strings
 * and objects; a kind they can't use is reported under the running built-in's name and yields
 * zero. FnArgs looks arguments up by index and owns the text it converts, so that text lasts as
 * long as the FnArgs object. A value accepted by FnArgs::Callable can go straight to
 * FnCall_Invoke, which picks the call path from its kind.
 */
#include "Function_Args.h"

#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_String.h"
#include "MemoryManager.h"
#include "Support_TextBuilder.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

const RValue kMissingArgument = [] {
    RValue v;
    v.i64 = 0;
    v.flags = 0;
    v.kind = KIND_UNDEFINED;
    return v;
}();

// Truncation toward zero; NaN and values out of range give the most negative integer.
int64_t ArgTrunc64(double d) {
    // The upper bound is strict because 2^63 itself does not fit in an int64_t, while -2^63 does.
    return d >= -9223372036854775808.0 && d < 9223372036854775808.0 ? static_cast<int64_t>(d) : INT64_MIN;
}
// The bounds lie one beyond the int32 range on the low side and at its edge on the high side,
// since truncation comes after the test: -2147483648.9 still becomes -2147483648.
int32_t ArgTrunc32(double d) { return d > -2147483649.0 && d < 2147483648.0 ? static_cast<int32_t>(d) : INT32_MIN; }

bool StartsWithDigit(const RValue* v) {
    const char* text = RValue_GetString(v);
    return text && *text >= '0' && *text <= '9';
}

// Numeric strings and objects as numbers; false for any other kind.
bool ConvertedNumber(const RValue* v, bool minusCounts, double* out) {
    // Only the first characters decide whether a string is numeric, so "12abc" passes, while ".5",
    // "+5" and " 5" do not. "-5" passes only with minusCounts, which the float reader alone sets.
    uint32_t kind = RValue_Kind(v);
    if (kind == KIND_STRING) {
        const char* text = RValue_GetString(v);
        bool numeric = StartsWithDigit(v) ||
                       (minusCounts && text && text[0] == '-' && text[1] >= '0' && text[1] <= '9');
        if (!numeric) return false;
        String_ToNumber(text, out);
        return true;
    }
    if (kind == KIND_OBJECT) {
        *out = RValue_ToReal(v);
        return true;
    }
    return false;
}

void ReportNumber(const RValue* v, int position, const char* tag) {
    // Positions count from zero in code and from one in the message. The tag shows which reader
    // failed.
    Error_Report("%s argument %d incorrect type (%s) expecting a Number%s", FnArg_BuiltinName(), position + 1,
                 RValue_KindName(v), tag);
}

}  // namespace

const char* FnArg_BuiltinName() {
    // Covers both no built-in running and a built-in without a name, so the result can always be
    // printed.
    return g_CurrentBuiltin && g_CurrentBuiltin->name ? g_CurrentBuiltin->name : "Unknown Function";
}

double FnArg_ReadReal(const RValue* v, int position) {
    switch (RValue_Kind(v)) {
        case KIND_NUMBER:
        case KIND_BOOL: return v->real;
        case KIND_INT32:
        case KIND_REF: return static_cast<double>(v->i32);
        case KIND_INT64: return static_cast<double>(v->i64);
        default: {
            double d;
            if (ConvertedNumber(v, false, &d)) return d;
            ReportNumber(v, position, " (QBGR)");
            return 0.0;
        }
    }
}

float FnArg_ReadFloat(const RValue* v, int position) {
    switch (RValue_Kind(v)) {
        case KIND_NUMBER:
        case KIND_BOOL: return static_cast<float>(v->real);
        case KIND_INT32:
        case KIND_REF: return static_cast<float>(v->i32);
        case KIND_INT64: return static_cast<float>(v->i64);
        default: {
            double d;
            if (ConvertedNumber(v, true, &d)) return static_cast<float>(d);
            ReportNumber(v, position, " (QBGF)");
            return 0.0f;
        }
    }
}

int32_t FnArg_ReadInt32(const RValue* v, int position) {
    switch (RValue_Kind(v)) {
        case KIND_NUMBER:
        // Truncates to 64 bits first and keeps the low 32, so large values wrap instead of
        // saturating: 4294967297.0 gives 1 and 3000000000.0 gives -1294967296. NaN becomes
        // INT64_MIN, whose low half is 0.
        case KIND_BOOL: return static_cast<int32_t>(static_cast<uint32_t>(ArgTrunc64(v->real)));
        case KIND_INT32:
        case KIND_INT64:
        case KIND_REF: return v->i32;
        default: {
            double d;
            if (ConvertedNumber(v, false, &d)) return static_cast<int32_t>(static_cast<uint32_t>(ArgTrunc64(d)));
            ReportNumber(v, position, " (QBGI32)");
            return 0;
        }
    }
}

uint32_t FnArg_ReadUInt32(const RValue* v, int position) {
    double d;
    switch (RValue_Kind(v)) {
        case KIND_NUMBER:
        case KIND_BOOL: d = v->real; break;
        case KIND_INT32:
        case KIND_INT64:
        case KIND_REF: return static_cast<uint32_t>(v->i32);
        default:
            if (ConvertedNumber(v, false, &d)) break;
            ReportNumber(v, position, " (QBGU32)");
            return 0;
    }
    // Negative numbers go through 32 bits: -1.0 gives 4294967295, and anything at or below
    // -2147483649.0 gives 2147483648. Other values wrap through 64 bits, so 4294967296.0 gives 0.
    if (d < 0) return static_cast<uint32_t>(ArgTrunc32(d));
    return static_cast<uint32_t>(ArgTrunc64(d));
}

int64_t FnArg_ReadInt64(const RValue* v, int position) {
    switch (RValue_Kind(v)) {
        case KIND_NUMBER:
        case KIND_BOOL: return ArgTrunc64(v->real);
        case KIND_INT32:
        case KIND_REF: return v->i32;
        case KIND_INT64: return v->i64;
        default: {
            double d;
            if (ConvertedNumber(v, false, &d)) return ArgTrunc64(d);
            ReportNumber(v, position, "");
            return 0;
        }
    }
}

bool FnArg_ReadBool(const RValue* v, int position) {
    switch (RValue_Kind(v)) {
        // Numbers need to exceed one half, so 0.5 and -1 are false. Integers below likewise count
        // as true only when positive, and strings are reported instead of converted.
        case KIND_NUMBER: return v->real > 0.5;
        case KIND_BOOL: return v->real != 0.0 || std::isnan(v->real);
        case KIND_PTR:
        case KIND_OBJECT: return v->ptr != nullptr;
        case KIND_INT32:
        case KIND_REF: return v->i32 > 0;
        case KIND_INT64: return v->i64 > 0;
        case KIND_UNDEFINED: return false;
        default:
            Error_Report("%s argument %d incorrect type (%s) expecting a Boolean (QBGB)", FnArg_BuiltinName(),
                         position + 1, RValue_KindName(v));
            return false;
    }
}

FnArgs::~FnArgs() {
    for (int i = 0; i < m_textCount; ++i) MemoryManager_Free(m_texts[i]);
    MemoryManager_Free(m_texts);
}

// Never returns null: an index outside the passed arguments, negative ones included, gives the
// shared undefined value.
const RValue* FnArgs::At(int n) const { return n >= 0 && n < m_argc ? &m_args[n] : &kMissingArgument; }

const char* FnArgs::String(int n) {
    const RValue* v = At(n);
    switch (RValue_Kind(v)) {
        // A string argument is returned without a copy, so the pointer depends on the argument's
        // value staying unchanged. A null text becomes "".
        case KIND_STRING: return RValue_GetString(v) ? RValue_GetString(v) : "";
        case KIND_NUMBER: case KIND_ARRAY: case KIND_PTR: case KIND_UNDEFINED: case KIND_OBJECT:
        case KIND_INT32: case KIND_INT64: case KIND_BOOL: case KIND_REF: {
            TextBuilder text;
            text.AppendValue(v);
            // The builder dies at the end of this block, so its text is copied out, terminator
            // included. Growing m_texts may move the pointer table but not the copies, which keeps
            // texts returned earlier valid.
            auto* copy = static_cast<char*>(MemoryManager_Alloc(text.Length() + 1, __FILE__, __LINE__, false));
            std::memcpy(copy, text.Text(), text.Length() + 1);
            MemoryManager_ReallocPtr(reinterpret_cast<void**>(&m_texts), sizeof(char*) * static_cast<size_t>(m_textCount + 1),
                                     __FILE__, __LINE__);
            m_texts[m_textCount++] = copy;
            return copy;
        }
        default:
            Error_Report("%s argument %d incorrect type (%s) expecting a String (QBGS)", FnArg_BuiltinName(), n + 1,
                         RValue_KindName(v));
            return "";
    }
}

// Null means either that an error was reported or that the array value holds no array, so callers
// need to check the result. Immutability matters only when forWrite is set.
RValueArray* FnArgs::Array(int n, bool forWrite) const {
    const RValue* v = At(n);
    if (RValue_Kind(v) != KIND_ARRAY) {
        Error_Report("%s :: argument %d is not an array", FnArg_BuiltinName(), n);
        return nullptr;
    }
    if (forWrite && v->arr && (v->arr->flags & RValueArray::kFlagImmutable)) {
        Error_Report("%s :: argument %d cannot be an immutable array", FnArg_BuiltinName(), n);
        return nullptr;
    }
    return v->arr;
}

const RValue* FnArgs::Callable(int n) const {
    const RValue* v = At(n);
    switch (RValue_Kind(v)) {
        case KIND_OBJECT:
            if (JS_IsCallable(v)) return v;
            break;
        case KIND_REF:
            // Only script references go on to the index check; other reference types are refused
            // even if their number would be in range.
            if (Ref_Type(v->i64) != REF_SCRIPT) break;
            [[fallthrough]];
        case KIND_NUMBER: case KIND_INT32: case KIND_INT64: case KIND_BOOL: {
            int32_t index = RValue_ToInt32(v);
            if (index >= 0 && index < g_BuiltinFunctions.count) return v;
            break;
        }
        default:
            break;
    }
    Error_Report("%s :: argument %d is neither a method or a function", FnArg_BuiltinName(), n);
    return nullptr;
}

RValueArray* FunctionArray_Create(RValue* out, int32_t length, QBObjectBase* owner) {
    RValueArray* array = Array_New();
    array->owner = owner;
    array->length = length > 0 ? length : 0;
    if (array->length > 0)
        array->items = static_cast<RValue*>(
            MemoryManager_Alloc(sizeof(RValue) * static_cast<size_t>(array->length), __FILE__, __LINE__, true));
    // The old content of out is released before being overwritten, so out must already hold a
    // valid value. A negative length has become 0 by now, and no items are allocated for it.
    RValue_Free(out);
    out->arr = array;
    out->flags = 0;
    out->kind = KIND_ARRAY;
    return array;
}

void FunctionArray_Destroy(RValueArray* array) {
    // Release goes through the array's holder object, not the array pointer itself.
    if (array) QBObjectBase_FreeObject(array->holder, false);
}

void FnCall_Invoke(QBObjectBase* self, QBObjectBase* other, const RValue* callable, int argc, RValue* args,
                   RValue* result) {
    RValue* pointers[8];
    // The pointer table has eight slots, so with ten arguments only the first eight are passed on.
    if (argc > 8) argc = 8;
    for (int i = 0; i < argc; ++i) pointers[i] = &args[i];
    if (RValue_Kind(callable) == KIND_OBJECT)
        Method_CallOnSelfIfMethod(self, result, const_cast<RValue*>(callable), argc, pointers);
    else
        Function_CallByIndex(self, other, *result, argc, RValue_ToInt32(callable), pointers);
}

ArrayRange ArrayRange_Resolve(int32_t len, double offset, double length) {
    auto clampToInt = [](double d) -> int64_t {
        if (std::isnan(d)) return 0;
        // Clamping to 4e9 either way keeps the cast to int64_t defined for infinities and huge
        // values, yet stays beyond any int32 length. An infinite length therefore means "to the
        // end", and NaN counts as 0.
        if (d > 4e9) return 4000000000ll;
        if (d < -4e9) return -4000000000ll;
        return static_cast<int64_t>(d);
    };
    int64_t o = clampToInt(offset), n = clampToInt(length);
    // A negative offset counts from the end and stops at 0: with len 5, -2 gives 3 and -7 gives 0.
    // Offsets past the end give len.
    int64_t start = o >= 0 ? (o < len ? o : len) : (len + o > 0 ? len + o : 0);
    if (n >= 0) {
        // With len 5, offset -2 and length 10, start is 3 and count is cut to 2.
        int64_t count = n < len - start ? n : len - start;
        return {static_cast<int32_t>(start), static_cast<int32_t>(count), 1};
    }
    // Without this, an empty array would give a first index of -1.
    if (len <= 0) return {0, 0, -1};
    // A negative length walks backwards from the start, which is first pulled back to the last
    // element. With len 5, offset 9 and length -2 the result covers indices 4 and 3; offset 3 and
    // length -10 covers 3 down to 0.
    int64_t first = start < len - 1 ? start : len - 1;
    int64_t count = -n < first + 1 ? -n : first + 1;
    return {static_cast<int32_t>(first), static_cast<int32_t>(count), -1};
}

FnValueTexts::FnValueTexts(int count) : m_count(count > 0 ? count : 0) {
    if (m_count == 0) return;
    // This is raw storage; no TextBuilder exists in it until Fill runs.
    m_builders = static_cast<TextBuilder*>(
        MemoryManager_Alloc(sizeof(TextBuilder) * static_cast<size_t>(m_count), __FILE__, __LINE__, false));
    m_texts = static_cast<const char**>(
        MemoryManager_Alloc(sizeof(char*) * static_cast<size_t>(m_count), __FILE__, __LINE__, false));
}

// Needs at least m_count values and should run once per object, because it constructs the builders
// in place.
void FnValueTexts::Fill(const RValue* values) {
    for (int i = 0; i < m_count; ++i) {
        new (&m_builders[i]) TextBuilder();
        // Counted as soon as the builder exists, so the destructor destroys exactly those that
        // were constructed, none if Fill never ran.
        ++m_constructed;
        m_builders[i].AppendValue(&values[i]);
        m_texts[i] = m_builders[i].Text();
    }
}

FnValueTexts::~FnValueTexts() {
    // Placement new needs explicit destructor calls, and they must come before the block under the
    // builders is freed.
    for (int i = 0; i < m_constructed; ++i) m_builders[i].~TextBuilder();
    MemoryManager_Free(m_builders);
    MemoryManager_Free(m_texts);
}

// Valid only after Fill and for an index below the count; neither is checked.
size_t FnValueTexts::Length(int i) const { return m_builders[i].Length(); }
