// The operators compiled code calls: compound assignment, increment and decrement in place,
// comparisons, the copy-first and construct-first forms, the type error, and argument arrays.
#pragma once

#include "Code_Main.h"

// The comparison tolerance of the runtime; math_set_epsilon changes it.
extern double MathEpsilon;

// ---- Compound assignment: a is changed in place and returned ------------------------------------

RValue* RValue_AddValue(RValue* a, const RValue* b);
RValue* RValue_AddInt(RValue* a, int32_t i);
RValue* RValue_AddReal(RValue* a, double d);
RValue* RValue_SubValue(RValue* a, const RValue* b);
RValue* RValue_MulValue(RValue* a, const RValue* b);
RValue* RValue_DivValue(RValue* a, const RValue* b);
RValue* RValue_ModValue(RValue* a, const RValue* b);
RValue* RValue_Increment(RValue* a);
RValue* RValue_Decrement(RValue* a);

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

bool RValue_Equal(const RValue* a, const RValue* b);
bool RValue_EqualInt(const RValue* a, int32_t b);
bool RValue_EqualInt64(const RValue* a, int64_t b);
bool RValue_NotEqual(const RValue* a, const RValue* b);
bool RValue_NotEqualInt(const RValue* a, int32_t b);
bool RValue_Less(const RValue* a, const RValue* b);
bool RValue_LessInt(const RValue* a, int32_t b);
bool RValue_LessReal(const RValue* a, double b);
bool RValue_Greater(const RValue* a, const RValue* b);
bool RValue_GreaterInt(const RValue* a, int32_t b);
bool RValue_GreaterReal(const RValue* a, double b);
bool RValue_GreaterEqual(const RValue* a, const RValue* b);
bool RValue_GreaterEqualInt(const RValue* a, int32_t b);
bool RValue_LessEqual(const RValue* a, const RValue* b);
bool RValue_LessEqualInt(const RValue* a, int32_t b);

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
