#include "Facade_Value.h"

#include "Code_Operators.h"
#include "Code_String.h"

#include <cstring>

namespace txl {

Value::Value() noexcept { Init(); }
Value::Value(double d) noexcept { RValue_InitReal(&m_v, d), m_v.flags = 0; }
Value::Value(int d) noexcept : Value(double(d)) {}
Value::Value(float d) noexcept : Value(double(d)) {}
Value::Value(bool b) noexcept { RValue_InitBool(&m_v, b), m_v.flags = 0; }
Value::Value(const char* text) {
    Init();
    RValue_SetString(&m_v, text);
}
Value::Value(const RValue& v) { RValue_Copy(&m_v, &v); }
Value::Value(const Value& o) { RValue_Copy(&m_v, &o.m_v); }
Value::Value(Value&& o) noexcept : m_v(o.m_v) { o.Init(); }
Value::~Value() { RValue_Free(&m_v); }

double Value::Real() const { return RValue_AsReal(&m_v); }
int32_t Value::Int() const { return RValue_ToInt32(&m_v); }
int64_t Value::Int64() const { return RValue_ToInt64(&m_v); }
bool Value::Truthy() const { return RValue_ToBool(&m_v); }
Value::operator bool() const { return RValue_ToBool(&m_v); }
bool Value::IsUndefined() const { return RValue_Kind(&m_v) == KIND_UNDEFINED || RValue_Kind(&m_v) == KIND_UNSET; }

Value& Value::operator+=(const Value& b) { return RValue_AddValue(&m_v, b.Raw()), *this; }
Value& Value::operator-=(const Value& b) { return RValue_SubValue(&m_v, b.Raw()), *this; }
Value& Value::operator*=(const Value& b) { return RValue_MulValue(&m_v, b.Raw()), *this; }
Value& Value::operator/=(const Value& b) { return RValue_DivValue(&m_v, b.Raw()), *this; }
Value& Value::operator%=(const Value& b) { return RValue_ModValue(&m_v, b.Raw()), *this; }
Value& Value::operator++() { return RValue_Increment(&m_v), *this; }
Value& Value::operator--() { return RValue_Decrement(&m_v), *this; }

bool operator==(const Value& a, const Value& b) { return RValue_Equal(a.Raw(), b.Raw()); }
bool operator!=(const Value& a, const Value& b) { return RValue_NotEqual(a.Raw(), b.Raw()); }
bool operator<(const Value& a, const Value& b) { return RValue_Less(a.Raw(), b.Raw()); }
bool operator>(const Value& a, const Value& b) { return RValue_Greater(a.Raw(), b.Raw()); }
bool operator<=(const Value& a, const Value& b) { return RValue_LessEqual(a.Raw(), b.Raw()); }
bool operator>=(const Value& a, const Value& b) { return RValue_GreaterEqual(a.Raw(), b.Raw()); }
Value& Value::operator=(const Value& o) {
    RValue_Assign(&m_v, &o.m_v);
    return *this;
}
Value& Value::operator=(Value&& o) noexcept {
    if (this != &o) {
        RValue_Free(&m_v);
        m_v = o.m_v;
        o.Init();
    }
    return *this;
}

Value operator+(const Value& a, const Value& b) {
    Value r;
    RValue_Free(r.Raw());
    RValue_CopyAdd(r.Raw(), a.Raw(), b.Raw());
    return r;
}
Value operator-(const Value& a, const Value& b) {
    Value r;
    RValue_Free(r.Raw());
    RValue_CopySub(r.Raw(), a.Raw(), b.Raw());
    return r;
}
Value operator*(const Value& a, const Value& b) {
    Value r;
    RValue_Free(r.Raw());
    RValue_CopyMul(r.Raw(), a.Raw(), b.Raw());
    return r;
}
Value operator/(const Value& a, const Value& b) {
    Value r;
    RValue_Free(r.Raw());
    RValue_CopyDiv(r.Raw(), a.Raw(), b.Raw());
    return r;
}
Value operator%(const Value& a, const Value& b) {
    Value r;
    RValue_Free(r.Raw());
    RValue_CopyMod(r.Raw(), a.Raw(), b.Raw());
    return r;
}
Value operator-(const Value& a) {
    Value r;
    RValue_Free(r.Raw());
    RValue_IntSub(r.Raw(), 0, a.Raw());
    return r;
}

#define TXL_CONSTANT_OPERATORS(T)                                                   \
    Value operator+(const Value& a, T b) { return a + Value(b); }                   \
    Value operator-(const Value& a, T b) { return a - Value(b); }                   \
    Value operator*(const Value& a, T b) { return a * Value(b); }                   \
    Value operator/(const Value& a, T b) { return a / Value(b); }                   \
    bool operator==(const Value& a, T b) { return a == Value(b); }                  \
    bool operator!=(const Value& a, T b) { return a != Value(b); }                  \
    bool operator<(const Value& a, T b) { return a < Value(b); }                    \
    bool operator>(const Value& a, T b) { return a > Value(b); }                    \
    bool operator<=(const Value& a, T b) { return a <= Value(b); }                  \
    bool operator>=(const Value& a, T b) { return a >= Value(b); }
TXL_CONSTANT_OPERATORS(int)
TXL_CONSTANT_OPERATORS(double)
TXL_CONSTANT_OPERATORS(bool)
#undef TXL_CONSTANT_OPERATORS

// A text against a constant text is the byte comparison the runtime makes, done here without a
// copy of the constant: `name == ""` is common in loops.
namespace {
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
bool operator==(const Value& a, const char* b) {
    const char* text = TextOrNull(a.Raw());
    return text && b ? std::strcmp(text, b) == 0 : a == Value(b);
}
bool operator!=(const Value& a, const char* b) {
    const char* text = TextOrNull(a.Raw());
    return text && b ? std::strcmp(text, b) != 0 : a != Value(b);
}
bool operator<(const Value& a, const char* b) { return a < Value(b); }
bool operator>(const Value& a, const char* b) { return a > Value(b); }
bool operator<=(const Value& a, const char* b) { return a <= Value(b); }
bool operator>=(const Value& a, const char* b) { return a >= Value(b); }

}  // namespace txl
