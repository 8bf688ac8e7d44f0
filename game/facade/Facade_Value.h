// The value game code computes with: an RValue that owns its reference and frees it on every
// way out. Each operator is one call of the compiled-code operators, so a line of game code
// does what the runtime's operator does, errors and all.
// What every value of game code does (made, copied, released without a counted reference) is in
// line; the operations and anything counted are calls into the façade library (see README.md).
#pragma once

#include "Facade_ABI.h"
#include "Facade_Layout.h"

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
    Value() noexcept { Init(); }
    Value(double d) noexcept { Set(abi::kKindNumber, d); }
    Value(int d) noexcept : Value(double(d)) {}
    Value(float d) noexcept : Value(double(d)) {}
    Value(bool b) noexcept { Set(abi::kKindBool, b ? 1.0 : 0.0); }
    Value(const char* text);
    // A counted copy of a runtime value.
    explicit Value(const RValue& v);
    // A cell without a counted reference: its bits are the value.
    struct Bits {
        const abi::ValueWords* cell;
    };
    explicit Value(Bits bits) noexcept { __builtin_memcpy(m_v.bytes, bits.cell, sizeof m_v); }
    Value(const Value& o) {
        if (abi::HoldsCount(o.Words().kind))
            CopyCounted(o);
        else
            __builtin_memcpy(m_v.bytes, o.m_v.bytes, sizeof m_v);
    }
    // The bytes are taken as they are: a value built in place through Raw() is whole storage the
    // compiler cannot follow, and a member copy of it reads as uninitialised to its warnings.
    Value(Value&& o) noexcept {
        __builtin_memcpy(m_v.bytes, o.m_v.bytes, sizeof m_v);
        o.Init();
    }
    // Only a counted reference has anything to release.
    ~Value() {
        if (abi::HoldsCount(Words().kind)) Release();
    }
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
    TXL_INLINE abi::ValueWords& Words() { return *reinterpret_cast<abi::ValueWords*>(m_v.bytes); }
    TXL_INLINE const abi::ValueWords& Words() const { return *reinterpret_cast<const abi::ValueWords*>(m_v.bytes); }
    TXL_INLINE void Set(uint32_t kind, double d) noexcept {
        Words().real = d;
        Words().flags = 0;
        Words().kind = kind;
    }
    void Init() noexcept { Set(abi::kKindUndefined, 0.0); }  // undefined, no flags
    void CopyCounted(const Value& o);
    [[gnu::cold]] void Release() noexcept;  // off the hot path: most values hold no count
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
