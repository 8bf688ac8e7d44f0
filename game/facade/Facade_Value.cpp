#include "Facade_Value.h"

#include "Code_String.h"

namespace txl {

Value::Value(const char* text) {
    Init();
    RValue_SetString(&m_v, text);
}

void Value::CopyCounted(const Value& o) { RValue_Copy(&m_v, &o.m_v); }
void Value::Release() noexcept { RValue_Free(&m_v); }
Value::~Value() { Release(); }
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
TXL_CONSTANT_OPERATORS(const char*)
#undef TXL_CONSTANT_OPERATORS

}  // namespace txl
