// The operators compiled code calls: compound assignment, increment and decrement in place,
// comparisons, the copy-first and construct-first forms, the type error, and argument arrays.
#pragma once

#include "Code_Main.h"
#include "Support_Compare.h"

// The comparison tolerance of the runtime; math_set_epsilon changes it.
extern double MathEpsilon;

// ---- Compound assignment: a is changed in place and returned ------------------------------------
// The inline bodies at the end take numbers on both sides; every other pairing goes to the
// out-of-line form, which takes and returns the value itself so that a's address does not
// escape and a number operand can stay in a register.

[[gnu::cold]] RValue RValue_AddValueSlow(RValue a, const RValue* b);
[[gnu::cold]] RValue RValue_AddIntSlow(RValue a, int32_t i);
[[gnu::cold]] RValue RValue_AddRealSlow(RValue a, double d);
[[gnu::cold]] RValue RValue_SubValueSlow(RValue a, const RValue* b);
[[gnu::cold]] RValue RValue_MulValueSlow(RValue a, const RValue* b);
[[gnu::cold]] RValue RValue_DivValueSlow(RValue a, const RValue* b);
RValue* RValue_ModValue(RValue* a, const RValue* b);
[[gnu::cold]] RValue RValue_IncrementSlow(RValue a);
[[gnu::cold]] RValue RValue_DecrementSlow(RValue a);

// Copy first: dst := copy of a, then the operation. dst holds no reference on entry.
RValue* RValue_CopyAdd(RValue* dst, const RValue* a, const RValue* b);
RValue* RValue_CopyAddInt(RValue* dst, const RValue* a, int32_t b);
RValue* RValue_CopyAddReal(RValue* dst, const RValue* a, double b);
RValue* RValue_CopySub(RValue* dst, const RValue* a, const RValue* b);
RValue* RValue_CopySubInt(RValue* dst, const RValue* a, int32_t b);
RValue* RValue_CopySubReal(RValue* dst, const RValue* a, double b);
RValue* RValue_CopyMul(RValue* dst, const RValue* a, const RValue* b);
RValue* RValue_CopyMulInt(RValue* dst, const RValue* a, int32_t b);
RValue* RValue_CopyMulReal(RValue* dst, const RValue* a, double b);
RValue* RValue_CopyDiv(RValue* dst, const RValue* a, const RValue* b);
RValue* RValue_CopyDivReal(RValue* dst, const RValue* a, double b);
RValue* RValue_CopyMod(RValue* dst, const RValue* a, const RValue* b);

// Construct first: dst := the number, then the operation with b.
RValue* RValue_IntAdd(RValue* dst, int32_t a, const RValue* b);
RValue* RValue_IntSub(RValue* dst, int32_t a, const RValue* b);
RValue* RValue_RealSub(RValue* dst, double a, const RValue* b);
RValue* RValue_IntMul(RValue* dst, int32_t a, const RValue* b);
RValue* RValue_RealMul(RValue* dst, double a, const RValue* b);
RValue* RValue_RealDiv(RValue* dst, double a, const RValue* b);

// out := a new string of text repeated count times (empty for count <= 0); a text past the
// string length limit is reported.
void String_RepeatInto(RValue* out, const char* text, int64_t count);
// a := a new string of b's text repeated (int32 of a) times.
void RValue_RepeatString(RValue* a, const RValue* b);
// "invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)".
void RValue_TypeError(const char* op, const RValue* lhs, const RValue* rhs);

// ---- Comparisons (with MathEpsilon) ---------------------------------------------------------------
// Inline for a number against a number or a constant; out of line otherwise.

[[gnu::cold]] bool RValue_EqualSlow(RValue a, RValue b);
[[gnu::cold]] bool RValue_EqualIntSlow(RValue a, int32_t b);
bool RValue_EqualInt64(const RValue* a, int64_t b);
[[gnu::cold]] bool RValue_NotEqualSlow(RValue a, RValue b);
[[gnu::cold]] bool RValue_NotEqualIntSlow(RValue a, int32_t b);
[[gnu::cold]] bool RValue_LessSlow(RValue a, RValue b);
[[gnu::cold]] bool RValue_LessIntSlow(RValue a, int32_t b);
[[gnu::cold]] bool RValue_LessRealSlow(RValue a, double b);
[[gnu::cold]] bool RValue_GreaterSlow(RValue a, RValue b);
[[gnu::cold]] bool RValue_GreaterIntSlow(RValue a, int32_t b);
[[gnu::cold]] bool RValue_GreaterRealSlow(RValue a, double b);
[[gnu::cold]] bool RValue_GreaterEqualSlow(RValue a, RValue b);
[[gnu::cold]] bool RValue_GreaterEqualIntSlow(RValue a, int32_t b);
[[gnu::cold]] bool RValue_LessEqualSlow(RValue a, RValue b);
[[gnu::cold]] bool RValue_LessEqualIntSlow(RValue a, int32_t b);

// ---- Argument arrays and small routines of compiled code ---------------------------------------

struct ArgArray {
    int32_t count;
    RValue** items;  // count pointers, then the count values, in one tracked block
};
// max(count, minimum) slots: copies of *values[i] for i < count, undefined after.
void ArgArray_Init(ArgArray* args, int32_t count, int32_t minimum, RValue** values);
void ArgArray_Free(ArgArray* args);

RValue* Object_GetMember(QBObjectBase* object, int32_t id);
RValue* Object_GetOwnMember(QBObjectBase* object, int32_t id);
inline void* Pointer_Load(void** slot) { return *slot; }

// ---- Inline bodies: number and number -------------------------------------------------------------

// The whole kind word: a kind with high bits set takes the out-of-line path.
inline bool RValue_IsPlainNumber(const RValue* v) { return __builtin_expect(v->kind == KIND_NUMBER, 1); }

inline RValue* RValue_AddValue(RValue* a, const RValue* b) {
    if (!RValue_IsPlainNumber(a) || !RValue_IsPlainNumber(b))
        *a = RValue_AddValueSlow(*a, b);
    else
        a->real += b->real;
    return a;
}
inline RValue* RValue_AddInt(RValue* a, int32_t i) {
    if (RValue_IsPlainNumber(a))
        a->real += i;
    else if (a->kind == KIND_INT32)  // wraps in 32 bits
        a->i32 = static_cast<int32_t>(static_cast<uint32_t>(a->i32) + static_cast<uint32_t>(i));
    else
        *a = RValue_AddIntSlow(*a, i);
    return a;
}
inline RValue* RValue_AddReal(RValue* a, double d) {
    if (!RValue_IsPlainNumber(a))
        *a = RValue_AddRealSlow(*a, d);
    else
        a->real += d;
    return a;
}
inline RValue* RValue_SubValue(RValue* a, const RValue* b) {
    if (!RValue_IsPlainNumber(a) || !RValue_IsPlainNumber(b))
        *a = RValue_SubValueSlow(*a, b);
    else
        a->real -= b->real;
    return a;
}
inline RValue* RValue_MulValue(RValue* a, const RValue* b) {
    if (!RValue_IsPlainNumber(a) || !RValue_IsPlainNumber(b))
        *a = RValue_MulValueSlow(*a, b);
    else
        a->real *= b->real;
    return a;
}
inline RValue* RValue_DivValue(RValue* a, const RValue* b) {
    if (!RValue_IsPlainNumber(a) || !RValue_IsPlainNumber(b))
        *a = RValue_DivValueSlow(*a, b);
    else
        a->real /= b->real;
    return a;
}
inline RValue* RValue_Increment(RValue* a) {
    if (!RValue_IsPlainNumber(a))
        *a = RValue_IncrementSlow(*a);
    else
        a->real += 1.0;
    return a;
}
inline RValue* RValue_Decrement(RValue* a) {
    if (!RValue_IsPlainNumber(a))
        *a = RValue_DecrementSlow(*a);
    else
        a->real -= 1.0;
    return a;
}

// The three-way comparison of two numbers; never "not comparable".
inline int32_t RValue_CompareNumbers(double a, double b) { return Compare_Reals(a, b, MathEpsilon); }

#define TXL_NUMBER_COMPARISON(Name, Test)                                                        \
    inline bool RValue_##Name(const RValue* a, const RValue* b) {                                \
        if (!RValue_IsPlainNumber(a) || !RValue_IsPlainNumber(b)) return RValue_##Name##Slow(*a, *b); \
        return RValue_CompareNumbers(a->real, b->real) Test;                                     \
    }
#define TXL_CONSTANT_COMPARISON(Name, Type, Test)                                  \
    inline bool RValue_##Name(const RValue* a, Type b) {                           \
        if (!RValue_IsPlainNumber(a)) return RValue_##Name##Slow(*a, b);           \
        return RValue_CompareNumbers(a->real, static_cast<double>(b)) Test;        \
    }
TXL_NUMBER_COMPARISON(Equal, == 0)
TXL_NUMBER_COMPARISON(NotEqual, != 0)
TXL_NUMBER_COMPARISON(Less, < 0)
TXL_NUMBER_COMPARISON(Greater, > 0)
TXL_NUMBER_COMPARISON(GreaterEqual, >= 0)
TXL_NUMBER_COMPARISON(LessEqual, <= 0)
TXL_CONSTANT_COMPARISON(EqualInt, int32_t, == 0)
TXL_CONSTANT_COMPARISON(NotEqualInt, int32_t, != 0)
TXL_CONSTANT_COMPARISON(LessInt, int32_t, < 0)
TXL_CONSTANT_COMPARISON(LessReal, double, < 0)
TXL_CONSTANT_COMPARISON(GreaterInt, int32_t, > 0)
TXL_CONSTANT_COMPARISON(GreaterReal, double, > 0)
TXL_CONSTANT_COMPARISON(GreaterEqualInt, int32_t, >= 0)
TXL_CONSTANT_COMPARISON(LessEqualInt, int32_t, <= 0)
#undef TXL_NUMBER_COMPARISON
#undef TXL_CONSTANT_COMPARISON
