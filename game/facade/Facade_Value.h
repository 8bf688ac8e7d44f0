// The value game code computes with: an RValue that owns its reference and frees it on every
// way out. Each operator is one call of the compiled-code operators, so a line of game code
// does what the runtime's operator does, errors and all.
// What every value of game code does (made, copied, released without a counted reference) is in
// line; the operations and anything counted are calls into the façade library (see README.md).
#pragma once

#include "Code_ABI.h"
#include "Facade_Layout.h"

#include <cstdint>
#include <type_traits>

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

// The four operations of the binary operators and the compound assignments.
enum class Compound : int32_t { Add, Sub, Mul, Div };
// The six comparisons, for a comparison made in one place for all of them.
enum class Comparison : int32_t { Eq, Ne, Lt, Gt, Le, Ge };
// Whether a three-way order (negative, zero, positive) satisfies the comparison.
TXL_INLINE bool Holds(Comparison c, int32_t order) {
    switch (c) {
        case Comparison::Eq: return order == 0;
        case Comparison::Ne: return order != 0;
        case Comparison::Lt: return order < 0;
        case Comparison::Gt: return order > 0;
        case Comparison::Le: return order <= 0;
        case Comparison::Ge: return order >= 0;
    }
    return false;
}

// A number operation of the compound forms, as the runtime's operators do it for two numbers.
TXL_INLINE double ApplyNumber(Compound op, double a, double b) {
    switch (op) {
        case Compound::Add: return a + b;
        case Compound::Sub: return a - b;
        case Compound::Mul: return a * b;
        case Compound::Div: return a / b;
    }
    return a;
}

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
    double Real() const { return PlainNumber() ? Words().real : RealOfOther(); }
    int32_t Int() const;
    int64_t Int64() const;
    bool Truthy() const { return PlainNumber() ? Words().real > 0.5 : TruthOfOther(); }
    explicit operator bool() const { return Truthy(); }
    // The value's words, for the façade's in-line paths.
    TXL_INLINE const abi::ValueWords& Words() const { return *reinterpret_cast<const abi::ValueWords*>(m_v.bytes); }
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
    // A number of the number kind, whatever its flags.
    TXL_INLINE bool PlainNumber() const { return (Words().kind & abi::kKindMask) == abi::kKindNumber; }
    double RealOfOther() const;
    bool TruthOfOther() const;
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
// Two plain numbers (the number kind, no higher bits) are worked out here: the first one's
// bits with the operation's real, as the runtime's operator leaves them; anything else is the
// runtime's operator (Compute), a constant as the value it makes.
Value Compute(Compound op, const Value& a, const Value& b);
Value ComputeWithNumber(Compound op, const Value& a, double b);
// Only a number of the number kind comes here. Its flags are read alone: one read of flags and
// kind together could not be served, without a wait, from a built-in's fresh result, whose kind
// was stored by itself after the two together.
TXL_INLINE Value PlainResult(const Value& a, double real) {
    abi::ValueWords w;
    w.real = real;
    w.flags = a.Words().flags;
    w.kind = abi::kKindNumber;
    return Value(Value::Bits{&w});
}
#define TXL_ARITHMETIC(OP, NAME)                                                                    \
    inline Value operator OP(const Value& a, const Value& b) {                                      \
        if (a.Words().kind == abi::kKindNumber && b.Words().kind == abi::kKindNumber)                \
            return PlainResult(a, a.Words().real OP b.Words().real);                                \
        return Compute(Compound::NAME, a, b);                                                       \
    }                                                                                               \
    inline Value operator OP(const Value& a, double b) {                                            \
        if (a.Words().kind == abi::kKindNumber) return PlainResult(a, a.Words().real OP b);         \
        return ComputeWithNumber(Compound::NAME, a, b);                                             \
    }                                                                                               \
    inline Value operator OP(const Value& a, int b) { return a OP double(b); }                      \
    Value operator OP(const Value& a, bool b);                                                      \
    Value operator OP(const Value& a, const char* b);
TXL_ARITHMETIC(+, Add)
TXL_ARITHMETIC(-, Sub)
TXL_ARITHMETIC(*, Mul)
TXL_ARITHMETIC(/, Div)
#undef TXL_ARITHMETIC
Value operator%(const Value& a, const Value& b);
Value operator-(const Value& a);
bool operator==(const Value& a, const Value& b);
bool operator!=(const Value& a, const Value& b);
bool operator<(const Value& a, const Value& b);
bool operator>(const Value& a, const Value& b);
bool operator<=(const Value& a, const Value& b);
bool operator>=(const Value& a, const Value& b);
// Against a number or bool constant a number or a bool compares as the two reals (a bool holds 1
// or 0), here; anything else is the runtime's comparison with the constant's value. A text
// constant has forms of its own, or it would take the bool form.
bool CompareRuntime(Comparison c, const Value& a, double b);
bool CompareRuntime(Comparison c, const Value& a, bool b);
template <class T>
inline bool CompareConstant(Comparison c, const Value& a, T b) {
    const uint32_t kind = a.Words().kind;
    if (kind != abi::kKindNumber && kind != abi::kKindBool) {
        if constexpr (std::is_same_v<T, bool>)
            return CompareRuntime(c, a, b);
        else
            return CompareRuntime(c, a, double(b));
    }
    return Holds(c, abi::CompareReals(a.Words().real, double(b)));
}
#define TXL_CONSTANT_COMPARISON(OP, NAME)                                                          \
    inline bool operator OP(const Value& a, int b) { return CompareConstant(Comparison::NAME, a, b); }    \
    inline bool operator OP(const Value& a, double b) { return CompareConstant(Comparison::NAME, a, b); } \
    inline bool operator OP(const Value& a, bool b) { return CompareConstant(Comparison::NAME, a, b); }   \
    bool operator OP(const Value& a, const char* b);
TXL_CONSTANT_COMPARISON(==, Eq)
TXL_CONSTANT_COMPARISON(!=, Ne)
TXL_CONSTANT_COMPARISON(<, Lt)
TXL_CONSTANT_COMPARISON(>, Gt)
TXL_CONSTANT_COMPARISON(<=, Le)
TXL_CONSTANT_COMPARISON(>=, Ge)
#undef TXL_CONSTANT_COMPARISON

}  // namespace txl
