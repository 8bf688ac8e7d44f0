/*
 * Carries out the Value operations the header leaves out of line, by handing the value's raw cell
 * to the runtime's RValue calls. Arithmetic that the header's in-line test turns down comes
 * through Compute into one shared body, which tries plain numbers once more before it calls the
 * runtime's operator. Comparisons end in the runtime's own, except equality between a string and a
 * constant text, which is decided by its bytes. Each Value owns the reference in its cell, so the
 * code here must keep every reference released exactly once.
 */
#include "Facade_Value.h"

#include "Code_Operators.h"
#include "Code_String.h"

#include <cstring>

namespace txl {

// Init comes first so that the runtime is handed a valid undefined value, not raw storage.
Value::Value(const char* text) {
    Init();
    RValue_SetString(Raw(), text);
}
// The new cell has no value yet, so this is a copy into blank storage; assignment, whose target is
// live, uses RValue_Assign instead.
Value::Value(const RValue& v) { RValue_Copy(Raw(), &v); }
void Value::CopyCounted(const Value& o) { RValue_Copy(Raw(), o.Raw()); }
void Value::Release() noexcept { RValue_Free(Raw()); }

// Real() answers the number kind itself, so only other kinds get here; TruthOfOther stands in the
// same place behind Truthy().
double Value::RealOfOther() const { return RValue_ToReal(Raw()); }
int32_t Value::Int() const { return RValue_ToInt32(Raw()); }
int64_t Value::Int64() const { return RValue_ToInt64(Raw()); }
bool Value::TruthOfOther() const { return RValue_ToBool(Raw()); }
// An unset cell counts as undefined too.
bool Value::IsUndefined() const { return RValue_Kind(Raw()) == KIND_UNDEFINED || RValue_Kind(Raw()) == KIND_UNSET; }
// The test is on the kind alone: a string is no number, even one that spells 12.
bool Value::IsNumber() const {
    const uint32_t kind = RValue_Kind(Raw());
    return kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_BOOL;
}

Value& Value::operator+=(const Value& b) { return RValue_AddValue(Raw(), b.Raw()), *this; }
Value& Value::operator-=(const Value& b) { return RValue_SubValue(Raw(), b.Raw()), *this; }
Value& Value::operator*=(const Value& b) { return RValue_MulValue(Raw(), b.Raw()), *this; }
Value& Value::operator/=(const Value& b) { return RValue_DivValue(Raw(), b.Raw()), *this; }
Value& Value::operator%=(const Value& b) { return RValue_ModValue(Raw(), b.Raw()), *this; }
Value& Value::operator++() { return RValue_Increment(Raw()), *this; }
Value& Value::operator--() { return RValue_Decrement(Raw()), *this; }

bool operator==(const Value& a, const Value& b) { return RValue_Equal(a.Raw(), b.Raw()); }
bool operator!=(const Value& a, const Value& b) { return RValue_NotEqual(a.Raw(), b.Raw()); }
bool operator<(const Value& a, const Value& b) { return RValue_Less(a.Raw(), b.Raw()); }
bool operator>(const Value& a, const Value& b) { return RValue_Greater(a.Raw(), b.Raw()); }
bool operator<=(const Value& a, const Value& b) { return RValue_LessEqual(a.Raw(), b.Raw()); }
bool operator>=(const Value& a, const Value& b) { return RValue_GreaterEqual(a.Raw(), b.Raw()); }
Value& Value::operator=(const Value& o) {
    RValue_Assign(Raw(), o.Raw());
    return *this;
}
Value& Value::operator=(Value&& o) noexcept {
    // Moving a value onto itself must do nothing: the free would release the very reference about
    // to be taken.
    if (this != &o) {
        RValue_Free(Raw());
        m_v = o.m_v;
        // The reference has changed owner without a new count, so the source becomes undefined and
        // its destructor releases nothing.
        o.Init();
    }
    return *this;
}

namespace {
// Two plain numbers: the runtime's operator copies the first (kind, flags and all) and applies
// the operation to the reals, which is done here without the call.
[[gnu::always_inline]] inline bool BothPlainNumbers(const Value& a, const Value& b) {
    return RValue_IsPlainNumber(a.Raw()) && RValue_IsPlainNumber(b.Raw());
}

// The four operators share one body; a constant operand's value is made in line too, so a
// number against a number constant is the arithmetic alone.
template <class PlainOp>
[[gnu::always_inline]] inline Value Arithmetic(const Value& a, const Value& b, PlainOp plain,
                                                RValue* (*runtime)(RValue*, const RValue*, const RValue*)) {
    Value r;
    if (BothPlainNumbers(a, b)) {
        *r.Raw() = *a.Raw();
        // Only the real is replaced, so the result keeps the first operand's kind and flags: for 7
        // - 2, r starts as a copy of 7 and its real becomes 5.
        r.Raw()->real = plain(r.Raw()->real, b.Raw()->real);
        return r;
    }
    // r holds just the undefined its constructor made; that value is ended before the runtime
    // builds the result in the same storage.
    RValue_Free(r.Raw());
    runtime(r.Raw(), a.Raw(), b.Raw());
    return r;
}
[[gnu::always_inline]] inline Value Add(const Value& a, const Value& b) {
    return Arithmetic(a, b, [](double x, double y) { return x + y; }, RValue_CopyAdd);
}
[[gnu::always_inline]] inline Value Sub(const Value& a, const Value& b) {
    return Arithmetic(a, b, [](double x, double y) { return x - y; }, RValue_CopySub);
}
[[gnu::always_inline]] inline Value Mul(const Value& a, const Value& b) {
    return Arithmetic(a, b, [](double x, double y) { return x * y; }, RValue_CopyMul);
}
[[gnu::always_inline]] inline Value Div(const Value& a, const Value& b) {
    return Arithmetic(a, b, [](double x, double y) { return x / y; }, RValue_CopyDiv);
}
}  // namespace

Value Compute(Compound op, const Value& a, const Value& b) {
    switch (op) {
        case Compound::Add: return Add(a, b);
        case Compound::Sub: return Sub(a, b);
        case Compound::Mul: return Mul(a, b);
        case Compound::Div: return Div(a, b);
    }
    // Reached only by an operation outside the four, which yields undefined.
    return Value();
}
Value ComputeWithNumber(Compound op, const Value& a, double b) { return Compute(op, a, Value(b)); }
Value operator%(const Value& a, const Value& b) {
    Value r;
    RValue_Free(r.Raw());
    RValue_CopyMod(r.Raw(), a.Raw(), b.Raw());
    return r;
}
// Negation is asked of the runtime as whole number 0 minus the operand, so 3 gives -3.
Value operator-(const Value& a) {
    Value r;
    RValue_Free(r.Raw());
    RValue_IntSub(r.Raw(), 0, a.Raw());
    return r;
}

// Without the bool forms a bool would be promoted to int and arrive as a number; here it keeps the
// bool kind.
Value operator+(const Value& a, bool b) { return Add(a, Value(b)); }
Value operator-(const Value& a, bool b) { return Sub(a, Value(b)); }
Value operator*(const Value& a, bool b) { return Mul(a, Value(b)); }
Value operator/(const Value& a, bool b) { return Div(a, Value(b)); }
// A number or bool constant against anything but a number or a bool (compared in line): the
// runtime's comparison with the value the constant makes.
namespace {
// Both sides are Values, so these operators are the runtime's comparisons and never lead back to
// the constant forms. Ne asks its own question rather than negating Eq.
bool CompareValues(Comparison c, const Value& a, const Value& b) {
    switch (c) {
        case Comparison::Eq: return a == b;
        case Comparison::Ne: return a != b;
        case Comparison::Lt: return a < b;
        case Comparison::Gt: return a > b;
        case Comparison::Le: return a <= b;
        case Comparison::Ge: return a >= b;
    }
    return false;
}
}  // namespace
bool CompareRuntime(Comparison c, const Value& a, double b) { return CompareValues(c, a, Value(b)); }
bool CompareRuntime(Comparison c, const Value& a, bool b) { return CompareValues(c, a, Value(b)); }

// A text against a constant text is the byte comparison the runtime makes, done here without a
// copy of the constant: `name == ""` is common in loops.
namespace {
// Null means only that the value is not a string: a string whose text pointer is null still gets a
// non-null result.
const char* TextOrNull(const RValue* v) {
    if (RValue_Kind(v) != KIND_STRING) return nullptr;
    const char* text = RValue_GetString(v);
    return text ? text : "";
}
}  // namespace
Value operator+(const Value& a, const char* b) { return a + Value(b); }
Value operator-(const Value& a, const char* b) { return a - Value(b); }
Value operator*(const Value& a, const char* b) { return a * Value(b); }
Value operator/(const Value& a, const char* b) { return a / Value(b); }
// strcmp runs only with two real pointers; a null constant or a value of another kind, such as 5
// against a text, takes the runtime's comparison.
bool operator==(const Value& a, const char* b) {
    const char* text = TextOrNull(a.Raw());
    return text && b ? std::strcmp(text, b) == 0 : a == Value(b);
}
bool operator!=(const Value& a, const char* b) {
    const char* text = TextOrNull(a.Raw());
    return text && b ? std::strcmp(text, b) != 0 : a != Value(b);
}
// Ordering has no byte shortcut: the constant becomes a temporary string value, released once the
// runtime has answered.
bool operator<(const Value& a, const char* b) { return a < Value(b); }
bool operator>(const Value& a, const char* b) { return a > Value(b); }
bool operator<=(const Value& a, const char* b) { return a <= Value(b); }
bool operator>=(const Value& a, const char* b) { return a >= Value(b); }

}  // namespace txl
