// The value game code computes with: an RValue that owns its reference and frees it on every
// way out. Each operator is one call of the compiled-code operators, so a line of game code
// does what the runtime's operator does, errors and all.
#pragma once

#include "Code_Main.h"
#include "Code_Operators.h"

#include <cstdint>

namespace txl {

class Value {
public:
    Value() { Init(); }
    Value(double d) { RValue_InitReal(&m_v, d), m_v.flags = 0; }
    Value(int d) : Value(double(d)) {}
    Value(float d) : Value(double(d)) {}
    Value(bool b) { RValue_InitBool(&m_v, b), m_v.flags = 0; }
    Value(const char* text);
    // A counted copy of a runtime value.
    explicit Value(const RValue& v) { RValue_Copy(&m_v, &v); }
    // Every statement of game code makes and drops values. Copying a number stays in line; the
    // runtime's reference handling and the release, which every exception path of a statement
    // repeats, stay out of line: game files compile to a third less code.
    Value(const Value& o) {
        if (RValue_HoldsRef(&o.m_v))
            CopyCounted(o);
        else
            m_v = o.m_v;
    }
    Value(Value&& o) noexcept : m_v(o.m_v) { o.Init(); }
    ~Value();
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;

    RValue* Raw() { return &m_v; }
    const RValue* Raw() const { return &m_v; }
    double Real() const { return RValue_AsReal(&m_v); }
    int32_t Int() const { return RValue_ToInt32(&m_v); }
    int64_t Int64() const { return RValue_ToInt64(&m_v); }
    bool Truthy() const { return RValue_ToBool(&m_v); }
    explicit operator bool() const { return Truthy(); }
    bool IsUndefined() const { return RValue_Kind(&m_v) == KIND_UNDEFINED || RValue_Kind(&m_v) == KIND_UNSET; }

    Value& operator+=(const Value& b) { return RValue_AddValue(&m_v, b.Raw()), *this; }
    Value& operator-=(const Value& b) { return RValue_SubValue(&m_v, b.Raw()), *this; }
    Value& operator*=(const Value& b) { return RValue_MulValue(&m_v, b.Raw()), *this; }
    Value& operator/=(const Value& b) { return RValue_DivValue(&m_v, b.Raw()), *this; }
    Value& operator%=(const Value& b) { return RValue_ModValue(&m_v, b.Raw()), *this; }
    Value& operator++() { return RValue_Increment(&m_v), *this; }
    Value& operator--() { return RValue_Decrement(&m_v), *this; }

private:
    void CopyCounted(const Value& o);
    void Release() noexcept;
    void Init() {
        RValue_InitUndefined(&m_v);
        m_v.flags = 0;
    }
    RValue m_v;
};

// Binary operators: a fresh value from the first operand, then the operator in place.
Value operator+(const Value& a, const Value& b);
Value operator-(const Value& a, const Value& b);
Value operator*(const Value& a, const Value& b);
Value operator/(const Value& a, const Value& b);
Value operator%(const Value& a, const Value& b);
Value operator-(const Value& a);
// With a constant: the same operation on the value the constant makes, built out of line so
// that a line of game code holds no temporary for its constants. Every constant type that has
// a form of its own needs one: a text would otherwise take the bool form.
#define TXL_CONSTANT_OPERATORS(T)                 \
    Value operator+(const Value& a, T b);          \
    Value operator-(const Value& a, T b);          \
    Value operator*(const Value& a, T b);          \
    Value operator/(const Value& a, T b);          \
    bool operator==(const Value& a, T b);          \
    bool operator!=(const Value& a, T b);          \
    bool operator<(const Value& a, T b);           \
    bool operator>(const Value& a, T b);           \
    bool operator<=(const Value& a, T b);          \
    bool operator>=(const Value& a, T b);
TXL_CONSTANT_OPERATORS(int)
TXL_CONSTANT_OPERATORS(double)
TXL_CONSTANT_OPERATORS(bool)
TXL_CONSTANT_OPERATORS(const char*)  // or a text would take the bool form
#undef TXL_CONSTANT_OPERATORS

inline bool operator==(const Value& a, const Value& b) { return RValue_Equal(a.Raw(), b.Raw()); }
inline bool operator!=(const Value& a, const Value& b) { return RValue_NotEqual(a.Raw(), b.Raw()); }
inline bool operator<(const Value& a, const Value& b) { return RValue_Less(a.Raw(), b.Raw()); }
inline bool operator>(const Value& a, const Value& b) { return RValue_Greater(a.Raw(), b.Raw()); }
inline bool operator<=(const Value& a, const Value& b) { return RValue_LessEqual(a.Raw(), b.Raw()); }
inline bool operator>=(const Value& a, const Value& b) { return RValue_GreaterEqual(a.Raw(), b.Raw()); }

}  // namespace txl
