// The value game code computes with: an RValue that owns its reference and frees it on every
// way out. Each operator is one call of the compiled-code operators, so a line of game code
// does what the runtime's operator does, errors and all.
// Game code is compiled unoptimised (see README.md): every operation here is one call into the
// optimised façade library, and only what is a plain field access stays in line, forced, since
// an unoptimised caller would otherwise make a call of it too.
#pragma once

#include "Facade_ABI.h"

#include <cstdint>

// In line even in unoptimised game code: trivial forwarding only.
#define TXL_INLINE [[gnu::always_inline]] inline
// The value's bytes hold a runtime value made in place. clang's launder wants the type complete,
// which the façade keeps hidden; it assumes nothing of such storage that a launder would undo.
#if defined(__clang__)
#define TXL_LAUNDER(p) (p)
#else
#define TXL_LAUNDER(p) __builtin_launder(p)
#endif

namespace txl {

class Value {
public:
    Value() noexcept;
    Value(double d) noexcept;
    Value(int d) noexcept;
    Value(float d) noexcept;
    Value(bool b) noexcept;
    Value(const char* text);
    // A counted copy of a runtime value.
    explicit Value(const RValue& v);
    Value(const Value& o);
    Value(Value&& o) noexcept;
    ~Value();
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;

    // The runtime's value, for the calls that take one.
    TXL_INLINE RValue* Raw() { return TXL_LAUNDER(reinterpret_cast<RValue*>(m_v.bytes)); }
    TXL_INLINE const RValue* Raw() const { return TXL_LAUNDER(reinterpret_cast<const RValue*>(m_v.bytes)); }
    double Real() const;
    int32_t Int() const;
    int64_t Int64() const;
    bool Truthy() const;
    explicit operator bool() const;
    bool IsUndefined() const;
    // A number of any kind: a real, a whole number of either width or a bool.
    bool IsNumber() const;

    Value& operator+=(const Value& b);
    Value& operator-=(const Value& b);
    Value& operator*=(const Value& b);
    Value& operator/=(const Value& b);
    Value& operator%=(const Value& b);
    Value& operator++();
    Value& operator--();

private:
    void Init() noexcept;  // undefined, no flags
    abi::ValueCell m_v;
};

// Binary operators: a fresh value from the first operand, then the operator in place.
Value operator+(const Value& a, const Value& b);
Value operator-(const Value& a, const Value& b);
Value operator*(const Value& a, const Value& b);
Value operator/(const Value& a, const Value& b);
Value operator%(const Value& a, const Value& b);
Value operator-(const Value& a);
bool operator==(const Value& a, const Value& b);
bool operator!=(const Value& a, const Value& b);
bool operator<(const Value& a, const Value& b);
bool operator>(const Value& a, const Value& b);
bool operator<=(const Value& a, const Value& b);
bool operator>=(const Value& a, const Value& b);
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

}  // namespace txl
