// Conversions and comparisons of values under the object model's rules: to primitive (the
// valueOf / toString protocol), to number (numeric text included), to text (shortest
// round-trip number text), to boolean and to 32-bit integers, and ==, === and <.
#include "Code_Error.h"
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_String.h"
#include "Code_Variable.h"
#include "Support_UTF8.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

#include "Code_JSWhiteSpace.inc"

// Turns script values into primitives, numbers, text, booleans and 32-bit integers, and builds the
// comparisons on those conversions. Primitive kinds are converted directly, while an object first
// goes through its valueOf or toString method, which runs other code and may leave an exception
// propagating. For that reason the object conversions hand back a result code, and callers pass on
// anything but JS_DONE before they read the output. Intermediate results sit in JSValue scratch
// values, so an early return still releases them.
constexpr double JskNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double JskInfinity = std::numeric_limits<double>::infinity();

// This is the stopping condition of the conversions: a method result counts only when its kind is
// listed here, so converting a primitive again never calls another method. KIND_UNSET is not
// listed, so an absent member is not taken for a value.
bool JsIsPrimitiveKind(uint32_t kind) {
    switch (kind) {
        case KIND_NUMBER:
        case KIND_STRING:
        case KIND_UNDEFINED:
        case KIND_INT32:
        case KIND_INT64:
        case KIND_NULL:
        case KIND_BOOL:
        case KIND_REF:
            return true;
        default:
            return false;
    }
}
bool JsIsIntegerKind(uint32_t kind) { return kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_REF; }
bool JsIsNumericKind(uint32_t kind) { return kind == KIND_NUMBER || JsIsIntegerKind(kind); }
// A ref's number is its low 32 bits as a signed integer.
int64_t JsIntegerOf(const RValue* v) {
    switch (RValue_Kind(v)) {
        case KIND_INT32: return v->i32;
        case KIND_REF: return Ref_Index(v->i64);
        default: return v->i64;
    }
}
// The kind has to be numeric: anything that is not an integer kind is read through the real field,
// without a check. Large int64 values are rounded to the nearest double.
double JsNumberOf(const RValue* v) {
    return JsIsIntegerKind(RValue_Kind(v)) ? static_cast<double>(JsIntegerOf(v)) : v->real;
}
// A null string pointer reads as empty text, so the callers can dereference the result and pass it
// to strcmp without testing it.
const char* JsTextOf(const RValue* v) {
    const char* text = RValue_GetString(v);
    return text ? text : "";
}
bool JsSameText(const RValue* a, const RValue* b) { return std::strcmp(JsTextOf(a), JsTextOf(b)) == 0; }

void JsSetText(RValue* out, const char* text) { RValue_SetString(out, text); }

// ---- Numeric text -------------------------------------------------------------------------

const char* JsSkipWhiteSpace(const char* p) {
    while (*p) {
        const char* next = p;
        // Decoding works on a copy of the pointer, so a character that is not white space stays
        // unread and p still points to its first byte.
        if (!JS_IsWhiteSpace(UTF8_DecodeChar(&next))) break;
        p = next;
    }
    return p;
}

bool JsStartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

int JsHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // Setting bit 0x20 folds upper case onto lower case, as 'A' (0x41) becomes 'a' (0x61). Digits
    // were handled above. The terminator gives -1, which is what ends the caller's digit loop at
    // the end of the text.
    c = static_cast<char>(c | 0x20);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Overwrites out without releasing it, so the caller must have freed its old value. Each branch
// moves p past what it parsed, and the check at the end rejects whatever is left. Text that
// matches no branch leaves p in place and so becomes NaN.
void JsStringToNumber(RValue* out, const char* text, bool keepInt64) {
    RValue_InitReal(out, 0.0);
    const char* p = JsSkipWhiteSpace(text);
    // Empty or blank text is 0, not NaN.
    if (!*p) return;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        // A bare "0x" prefix is not a number. The test also guarantees that the loop below
        // consumes at least one digit.
        if (JsHexDigit(p[2]) < 0) {
            out->real = JskNaN;
            return;
        }
        uint64_t n = 0;
        // "0x1F" gives 1 * 16 + 15 = 31. The sum is unsigned, so more than 16 significant digits
        // wrap modulo 2^64 instead of overflowing.
        for (p += 2; JsHexDigit(*p) >= 0; ++p) n = n * 16 + static_cast<uint64_t>(JsHexDigit(*p));
        // The result kind varies here: "0x7FFFFFFF" becomes a real, but "0x80000000" becomes an
        // int64 even when keepInt64 is false. Callers therefore have to look at the kind before
        // they read the number.
        if (n > 0x7FFFFFFFu || keepInt64)
            RValue_InitInt64(out, static_cast<int64_t>(n));
        else
            out->real = static_cast<double>(n);
    } else if (JsStartsWith(p, "Infinity")) {
        out->real = JskInfinity;
        p += 8;
    } else if (JsStartsWith(p, "-Infinity") || JsStartsWith(p, "+Infinity")) {
        out->real = *p == '-' ? -JskInfinity : JskInfinity;
        p += 9;
    } else if ((*p >= '0' && *p <= '9') || *p == '.' || *p == '+' || *p == '-') {
        char* end;
        // strtod leaves end at the first character it cannot use. For "12abc" that is the 'a', and
        // for a lone "+" it is the start of the text, so both end up as NaN in the check below.
        out->real = std::strtod(p, &end);
        p = end;
    }
    // White space after the number is allowed, so " 12 " is 12.
    if (*JsSkipWhiteSpace(p)) {
        // Trailing text makes the whole value NaN, also after a hexadecimal integer.
        RValue_InitReal(out, JskNaN);
    }
}

// ---- To primitive ---------------------------------------------------------------------------

constexpr int JskNotUsable = -1;

// Looks up and calls one conversion method of object: JS_DONE with out set, JskNotUsable, or
// JS_PROPAGATING.
int JsTryConversionMethod(QBObjectBase* object, RValue* out, const char* name) {
    // A plain RValue and not a JSValue, because the lookups fill it with a copy that holds no
    // reference. Releasing it would drop a reference that belongs to the object.
    RValue found;
    JS_GetOwnProperty(object, &found, name);
    // The object's own member wins, and the prototype chain is searched only when there is none.
    // The result may still be unset, which is sorted out after the copy below.
    if (RValue_Kind(&found) == KIND_UNSET && object->m_prototype) JS_GetProperty(object->m_prototype, &found, name);
    JSValue method;
    uint32_t foundKind = RValue_Kind(&found);
    // A builtin object found in the member stands for an accessor, so its getter is run to obtain
    // the method. Other values are copied with a reference, which keeps the method alive while it
    // runs, even if it replaces the member it came from.
    if ((foundKind == KIND_OBJECT || foundKind == KIND_ACCESSOR) && found.obj &&
        found.obj->m_kind == OBJECT_KIND_BUILTIN) {
        Accessor_CallGetter(object, &method.v, &found);
    } else {
        RValue_Copy(&method.v, &found);
    }
    uint32_t kind = RValue_Kind(&method.v);
    if (JsIsPrimitiveKind(kind) || kind == KIND_UNSET) return JskNotUsable;
    if (kind != KIND_OBJECT) {
        Error_Report("unhandled type for JS_IsCallable %d", static_cast<int>(kind));
        return JskNotUsable;
    }
    if (!method.v.obj || !QBObjectBase_IsMethod(method.v.obj)) return JskNotUsable;
    JSValue result;
    if (Method_Invoke(object, object, &result.v, method.v.obj, 0, nullptr) == JS_PROPAGATING) return JS_PROPAGATING;
    // A method that returns an object or array is treated as if it did not exist, which lets the
    // caller go on to its other method or its fallback.
    if (!JsIsPrimitiveKind(RValue_Kind(&result.v))) return JskNotUsable;
    RValue_Assign(out, &result.v);
    return JS_DONE;
}

bool JsWantsText(uint32_t hint) { return hint == KIND_STRING; }
bool JsWantsNumber(uint32_t hint) { return hint == KIND_NUMBER || hint == KIND_INT32 || hint == KIND_INT64; }

// Integer digits of n into buffer; the end of the text.
char* JsIntegerText(char* buffer, size_t size, int64_t n) {
    // The error code is not looked at, so the buffer must be large enough. 21 bytes hold any
    // int64: 19 digits, a sign and the terminator.
    auto [end, error] = std::to_chars(buffer, buffer + size - 1, n);
    *end = '\0';
    return end;
}

}  // namespace

bool JS_IsWhiteSpace(uint32_t c) {
    // Code points up to 0xA0 are settled here without a table search, which covers ordinary ASCII
    // text.
    if (c <= 0xA0) return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0;
    if (c == 0x2028) return true;
    const auto* end = std::end(kWhiteSpaceRanges);
    // Finds the first range that starts after c, so the one before it is the only range that can
    // contain c. This relies on the table being sorted by start, without overlaps.
    const auto* range = std::upper_bound(std::begin(kWhiteSpaceRanges), end, c,
                                         [](uint32_t cp, const uint32_t(&r)[2]) { return cp < r[0]; });
    return range != std::begin(kWhiteSpaceRanges) && c <= range[-1][1];
}

bool IsDigitInBase(int character, int base) {
    static const char kLower[] = "0123456789abcdefghijklmnopqrstuv";
    static const char kUpper[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (character == 0 || base <= 0) return false;
    // The first base characters of the table are the valid digits, so 'f' is found for base 16 but
    // not for base 15. Clamping the count to the table's length keeps the search inside the array
    // and off its terminator.
    if (std::memchr(kLower, character, std::min<size_t>(static_cast<size_t>(base), 32))) return true;
    return std::memchr(kUpper, character, std::min<size_t>(static_cast<size_t>(base), 36)) != nullptr;
}

bool Double_IsNonFinite(double value) {
    // An exponent field of all ones marks the infinities and NaN, whatever the sign and fraction
    // bits hold.
    return (std::bit_cast<uint64_t>(value) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
}

char* Number_ToText(char* buffer, double value, int precision, size_t size) {
    // The minimum of 10 bytes is exactly what "-Infinity" and its terminator take, so the special
    // cases below can ignore the result of put.
    if (size < static_cast<size_t>(std::max(precision, 0)) + 10) return nullptr;
    char* out = buffer;
    char* limit = buffer + size - 1;  // room for the terminator
    // Appends the whole piece or nothing, and reports which. Later failures are collected in fits,
    // and on failure the buffer keeps a partial text without a terminator, so a caller that gets
    // null must not read it.
    auto put = [&](const char* text, size_t n) {
        if (static_cast<size_t>(limit - out) < n) return false;
        std::memcpy(out, text, n);
        out += n;
        return true;
    };
    // Tested before the sign, because a NaN can carry a sign bit and would otherwise be written
    // with a minus.
    if (std::isnan(value)) {
        put("NaN", 3);
        *out = '\0';
        return out;
    }
    // signbit also catches negative zero, which therefore comes out as "-0". JS_ToString handles
    // zero itself before it gets here.
    if (std::signbit(value)) {
        put("-", 1);
        value = -value;
    }
    if (std::isinf(value) || value == 0.0) {
        if (value == 0.0)
            put("0", 1);
        else
            put("Infinity", 8);
        *out = '\0';
        return out;
    }

    // Scientific digits: d.ddd e±x, shortest round trip or correctly rounded to precision.
    char scientific[64];
    // The clamp to 40 digits bounds the text at 46 characters (40 digits, a point and an exponent
    // such as e-308), which fits scientific, and the digits fit the 48-byte array. The last
    // argument counts digits after the point, hence the minus one.
    auto converted = precision <= 0
                         ? std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific)
                         : std::to_chars(scientific, scientific + sizeof scientific, value,
                                         std::chars_format::scientific, std::min(precision, 40) - 1);
    if (converted.ec != std::errc()) return nullptr;
    char digits[48];
    int n = 0;
    const char* p = scientific;
    for (; p < converted.ptr && *p != 'e'; ++p)
        if (*p != '.') digits[n++] = *p;
    int exponent = 0;
    // from_chars accepts a minus but no plus, so a plus after the 'e' has to be skipped.
    std::from_chars(p + 1 + (p[1] == '+'), converted.ptr, exponent);
    while (n > 1 && digits[n - 1] == '0') --n;
    // k is the position of the decimal point relative to the digits. 1500 is "1.5e+03", giving
    // digits "15", n = 2 and k = 4. 12.5 gives "125" with k = 2, and 0.00125 gives "125" with k =
    // -2.
    int k = exponent + 1;  // value = 0.d1d2...dn x 10^k

    bool fits = true;
    // Plain notation pads with at most 20 zeros after the digits or 5 after "0.". So 1e20 (k = 21)
    // is written out and 1e21 becomes "1e+21", while 1e-6 (k = -5) is "0.000001" and 1e-7 becomes
    // "1e-7".
    if (k <= -6 || k > n + 20) {
        fits = put(digits, 1) && (n == 1 || (put(".", 1) && put(digits + 1, static_cast<size_t>(n - 1)))) &&
               put("e", 1) && put(k - 1 >= 0 ? "+" : "-", 1);
        char exp[16];
        char* end = JsIntegerText(exp, sizeof exp, std::abs(k - 1));
        fits = fits && put(exp, static_cast<size_t>(end - exp));
    } else if (k > 0) {
        // With no fraction left, the digits are padded up to the point: "15" with k = 4 becomes
        // "1500". Otherwise the point falls inside them: "125" with k = 2 becomes "12.5".
        if (k >= n) {
            fits = put(digits, static_cast<size_t>(n));
            for (int i = n; fits && i < k; ++i) fits = put("0", 1);
        } else {
            fits = put(digits, static_cast<size_t>(k)) && put(".", 1) && put(digits + k, static_cast<size_t>(n - k));
        }
    } else {
        fits = put("0.", 2);
        // -k zeros follow the point: "125" with k = -2 becomes "0.00125".
        for (int i = 0; fits && i < -k; ++i) fits = put("0", 1);
        fits = fits && put(digits, static_cast<size_t>(n));
    }
    if (!fits) return nullptr;
    *out = '\0';
    return out;
}

// On success out holds a primitive, which is what lets JS_ToNumber and JS_ToString call themselves
// on it without recursing further. Kinds that are neither primitive nor object are reported and
// leave out as it was.
int F_JS_ToPrimitive(RValue* out, const RValue* value, uint32_t hint) {
    uint32_t kind = RValue_Kind(value);
    if (JsIsPrimitiveKind(kind)) {
        RValue_Assign(out, value);
        return JS_DONE;
    }
    if (kind == KIND_OBJECT) {
        // An object value with a null pointer becomes a proper null, so no method lookup is made
        // on it.
        if (!value->obj) {
            RValue_Free(out);
            out->i64 = 0;
            out->kind = KIND_NULL;
            return JS_DONE;
        }
        return JS_OrdinaryToPrimitive(value->obj, out, hint);
    }
    Error_Report("unhandled type for F_JS_ToPrimitive (%d)", static_cast<int>(kind));
    return JS_FAILED;
}

int JS_OrdinaryToPrimitive(QBObjectBase* object, RValue* out, uint32_t hint) {
    // Text comes first when it is asked for, and also for a "Date" object when the hint asks for
    // neither text nor a number.
    bool textFirst = JsWantsText(hint) ||
                     (!JsWantsNumber(hint) && object->m_className && std::strcmp(object->m_className, "Date") == 0);
    if (!textFirst) {
        int code = JsTryConversionMethod(object, out, "valueOf");
        // With valueOf first, toString is not tried as a substitute: an object without a usable
        // valueOf converts successfully to NaN. The text order below does try both methods, and
        // fails when neither is usable.
        if (code == JskNotUsable) {
            RValue_SetReal(out, JskNaN);
            return JS_DONE;
        }
        return code;
    }
    int code = JsTryConversionMethod(object, out, "toString");
    if (code != JskNotUsable) return code;
    code = JsTryConversionMethod(object, out, "valueOf");
    return code == JskNotUsable ? JS_FAILED : code;
}

// With JS_DONE the result is usually a real, but hexadecimal text can leave an int64, so readers
// go through JsNumberOf or check the kind. When an object's conversion does not succeed, its code
// is returned and out is not touched.
int JS_ToNumber(RValue* out, const RValue* value, bool keepInt64) {
    switch (RValue_Kind(value)) {
        case KIND_NUMBER:
        case KIND_BOOL:
            RValue_SetReal(out, value->real);
            return JS_DONE;
        case KIND_INT32:
        case KIND_REF:
        case KIND_INT64:
            RValue_SetReal(out, static_cast<double>(JsIntegerOf(value)));
            return JS_DONE;
        case KIND_NULL:
            RValue_SetReal(out, 0.0);
            return JS_DONE;
        // Undefined counts as 0 here, not as NaN, so it takes part in < like an ordinary zero.
        case KIND_UNDEFINED:
            RValue_SetReal(out, 0.0);
            out->flags = 0;
            return JS_DONE;
        case KIND_STRING: {
            // The text may be out's own: read it before out changes.
            JSValue source;
            RValue_Copy(&source.v, value);
            RValue_Free(out);
            JsStringToNumber(out, JsTextOf(&source.v), keepInt64);
            return JS_DONE;
        }
        case KIND_OBJECT: {
            if (!value->obj) {
                RValue_SetReal(out, 0.0);
                return JS_DONE;
            }
            // Must come before the primitive conversion, which would look for a valueOf method on
            // the instance instead of using its id.
            if (value->obj->m_kind == OBJECT_KIND_INSTANCE) {
                RValue_SetReal(out, static_cast<double>(Instance_GetId(value->obj)));
                return JS_DONE;
            }
            JSValue primitive;
            int code = F_JS_ToPrimitive(&primitive.v, value, KIND_NUMBER);
            if (code != JS_DONE) return code;
            // One level deep at most, since the value passed on is already primitive. Text
            // returned by valueOf is parsed here, with the caller's keepInt64.
            return JS_ToNumber(out, &primitive.v, keepInt64);
        }
        default:
            return JS_DONE;  // arrays, pointers, vectors, accessors, iterators, unset: out unchanged
    }
}

int JS_ToString(RValue* out, const RValue* value) {
    uint32_t kind = RValue_Kind(value);
    if (JsIsNumericKind(kind)) {
        // The text is built in a local buffer and stored afterwards, so value is fully read before
        // out changes.
        char buffer[256];
        if (JsIsIntegerKind(kind))
            JsIntegerText(buffer, sizeof buffer, JsIntegerOf(value));
        else if (value->real == 0.0)
            std::strcpy(buffer, "0");  // either sign
        else if (!Number_ToText(buffer, value->real, 0, sizeof buffer))
            buffer[0] = '\0';
        JsSetText(out, buffer);
        return JS_DONE;
    }
    switch (kind) {
        case KIND_STRING:
            RValue_Assign(out, value);
            return JS_DONE;
        case KIND_UNDEFINED:
            JsSetText(out, "undefined");
            return JS_DONE;
        case KIND_NULL:
            JsSetText(out, "null");
            return JS_DONE;
        case KIND_BOOL:
            JsSetText(out, value->real != 0.0 ? "true" : "false");
            return JS_DONE;
        case KIND_OBJECT: {
            if (!value->obj) {
                JsSetText(out, "null");
                return JS_DONE;
            }
            JSValue primitive;
            // The text hint makes toString run before valueOf. The primitive may still be a number
            // or null, and the call below turns that into text.
            int code = F_JS_ToPrimitive(&primitive.v, value, KIND_STRING);
            if (code != JS_DONE) return code;
            return JS_ToString(out, &primitive.v);
        }
        default:
            JsSetText(out, "[[unknown]]");
            return JS_DONE;
    }
}

bool JS_ToBoolean(const RValue* value) {
    uint32_t kind = RValue_Kind(value);
    if (JsIsIntegerKind(kind)) return JsIntegerOf(value) != 0;
    switch (kind) {
        case KIND_NUMBER:
        case KIND_BOOL:
            // NaN needs its own test because it compares unequal to 0 and would otherwise count as
            // true.
            return value->real != 0.0 && !std::isnan(value->real);
        case KIND_OBJECT:
            return value->obj != nullptr;
        case KIND_STRING:
            // Only the length matters, so "0" and "false" are both true.
            return *JsTextOf(value) != '\0';
        case KIND_UNDEFINED:
        case KIND_NULL:
            return false;
        default:
            Error_Report("unhandled type (%d) for JS_ToBoolean", static_cast<int>(kind));
            return false;
    }
}

namespace {
// sign x floor(|x|) modulo 2^32; magnitudes of 2^63 and more give 0.
int JsToUint32Bits(const RValue* value, uint32_t* bits) {
    JSValue number;
    int code = JS_ToNumber(&number.v, value, false);
    if (code != JS_DONE) return code;
    // Hexadecimal text above 0x7FFFFFFF arrives as an int64, whose bits must not be read as a
    // double.
    double x = RValue_Kind(&number.v) == KIND_NUMBER ? number.v.real : JsNumberOf(&number.v);
    *bits = 0;
    // Casting NaN, an infinity or a value outside the int64 range is undefined in C++, so those
    // keep the 0 set above. In range, 4294967297.5 truncates to 4294967297 and keeps the low bits,
    // 1.
    if (!Double_IsNonFinite(x) && std::fabs(x) < 9223372036854775808.0)
        *bits = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(std::trunc(x))));
    return JS_DONE;
}
}  // namespace

int JS_ToInt32(RValue* out, const RValue* value) {
    uint32_t bits = 0;
    int code = JsToUint32Bits(value, &bits);
    if (code != JS_DONE) return code;
    // The same bits are read as signed: -1 becomes 0xFFFFFFFF and returns as -1, where JS_ToUint32
    // gives 4294967295.
    RValue_SetReal(out, static_cast<double>(static_cast<int32_t>(bits)));
    return JS_DONE;
}

int JS_ToUint32(RValue* out, const RValue* value) {
    uint32_t bits = 0;
    int code = JsToUint32Bits(value, &bits);
    if (code != JS_DONE) return code;
    RValue_SetReal(out, static_cast<double>(bits));
    return JS_DONE;
}

bool JS_IsCallable(const RValue* value) {
    // Primitive and unset values are simply not callable. The remaining kinds other than objects,
    // such as arrays, are reported as well.
    uint32_t kind = RValue_Kind(value);
    if (JsIsPrimitiveKind(kind) || kind == KIND_UNSET) return false;
    if (kind == KIND_OBJECT) return value->obj && QBObjectBase_IsMethod(value->obj);
    Error_Report("unhandled type for JS_IsCallable %d", static_cast<int>(kind));
    return false;
}

int JS_AbstractEquals(double* out, const RValue* x, const RValue* y) {
    *out = 0.0;
    // The loop replaces operands by their converted forms, so it works on copies and leaves the
    // caller's values as they were.
    JSValue left, right;
    RValue_Copy(&left.v, x);
    RValue_Copy(&right.v, y);
    bool leftConverted = false;
    // Each pass either decides or converts one side and compares again. For true == "1", the bool
    // becomes 1.0, then the text becomes 1.0, and the third pass finds two equal numbers.
    for (;;) {
        uint32_t a = RValue_Kind(&left.v);
        uint32_t b = RValue_Kind(&right.v);
        if (a == b) {
            bool equal = false;
            switch (a) {
                case KIND_NUMBER:
                // Comparing as doubles makes NaN unequal to itself and the two zeros equal.
                case KIND_BOOL: equal = left.v.real == right.v.real; break;
                case KIND_STRING: equal = JsSameText(&left.v, &right.v); break;
                case KIND_UNDEFINED:
                case KIND_NULL: equal = true; break;
                // Two objects are equal only when they are the same object, and no conversion
                // method is called.
                case KIND_OBJECT: equal = left.v.obj == right.v.obj; break;
                default: break;
            }
            *out = equal ? 1.0 : 0.0;
            return JS_DONE;
        }
        // Converts into a scratch value and assigns it only on success. A propagating exception is
        // passed on without a report, since only JS_FAILED is an error of the conversion itself.
        auto convert = [](RValue* v, bool toPrimitive, const char* message) {
            JSValue converted;
            int code = toPrimitive ? F_JS_ToPrimitive(&converted.v, v, KIND_NUMBER) : JS_ToNumber(&converted.v, v, false);
            if (code == JS_FAILED) Error_Report("%s", message);
            if (code == JS_DONE) RValue_Assign(v, &converted.v);
            return code;
        };
        int code;
        if (a == KIND_NUMBER && b == KIND_STRING)
            code = convert(&right.v, false, "Failed to convert right-hand-side of == to a number.");
        else if (a == KIND_STRING && b == KIND_NUMBER)
            code = convert(&left.v, false, "Failed to convert left-hand-side of == to a number.");
        else if ((a == KIND_UNDEFINED && b == KIND_NULL) || (a == KIND_NULL && b == KIND_UNDEFINED)) {
            *out = 1.0;
            return JS_DONE;
        } else if (a == KIND_BOOL)
            code = convert(&left.v, false, "Failed to convert left-hand-side of == to a number.");
        else if (b == KIND_BOOL)
            code = convert(&right.v, false, "Failed to convert right-hand-side of == to a number.");
        else if ((a == KIND_NUMBER || a == KIND_STRING) && b == KIND_OBJECT)
            code = convert(&right.v, true, "Failed to convert right-hand-side of == to a primitive.");
        else if (a == KIND_OBJECT && (b == KIND_NUMBER || b == KIND_STRING) && !leftConverted) {
            leftConverted = true;
            code = convert(&left.v, true, "Failed to convert left-hand-side of == to a primitive.");
        } else
            return JS_DONE;
        if (code != JS_DONE) return code;
    }
}

bool JS_StrictEquals(const RValue* x, const RValue* y) {
    uint32_t a = RValue_Kind(x);
    uint32_t b = RValue_Kind(y);
    auto numberLike = [](uint32_t k) { return k == KIND_NUMBER || k == KIND_BOOL || JsIsIntegerKind(k); };
    // Differing kinds can be equal only when both are number-like. The text "1" and the number 1
    // are unequal, as nothing is converted.
    if (a != b && !(numberLike(a) && numberLike(b))) return false;
    switch (a) {
        case KIND_NUMBER:
        case KIND_BOOL:
            return x->real == RValue_ToReal(y);
        case KIND_UNDEFINED:
        case KIND_NULL:
            return true;
        case KIND_STRING:
            return JsSameText(x, y);
        case KIND_OBJECT:
            return x->obj == y->obj;
        default:
            return false;
    }
}

int JS_LessThan(RValue* out, const RValue* x, const RValue* y, bool leftFirst) {
    // out is written before x and y are read, so it must not be either of them. It also stays 0.0
    // when a conversion fails or throws.
    RValue_SetReal(out, 0.0);
    JSValue px, py;
    for (int i = 0; i < 2; ++i) {
        // Conversions can run script code with side effects, so their order is visible. A caller
        // that swaps its operands to express > passes leftFirst as false, which converts y first.
        bool left = (i == 0) == leftFirst;
        int code = left ? F_JS_ToPrimitive(&px.v, x, KIND_NUMBER) : F_JS_ToPrimitive(&py.v, y, KIND_NUMBER);
        if (code == JS_FAILED) Error_Report("Comparison failed to convert left argument to primitive value.");
        if (code != JS_DONE) return code;
    }
    if (RValue_Kind(&px.v) == KIND_STRING && RValue_Kind(&py.v) == KIND_STRING) {
        const char* a = JsTextOf(&px.v);
        const char* b = JsTextOf(&py.v);
        bool less = false;
        // When b is a prefix of a, a is equal or longer and so not less. In the opposite case a is
        // a proper prefix and is less, as "ab" is before "abc". Past these two tests the texts are
        // known to differ at some character.
        if (JsStartsWith(a, b))
            less = false;
        else if (JsStartsWith(b, a))
            less = true;
        else {
            while (*a && *b) {
                // The order is that of the code points, with no regard to case folding or
                // language.
                uint32_t ca = UTF8_DecodeChar(&a);
                uint32_t cb = UTF8_DecodeChar(&b);
                if (ca != cb) {
                    less = ca < cb;
                    break;
                }
            }
        }
        RValue_SetReal(out, less ? 1.0 : 0.0);
        return JS_DONE;
    }
    JSValue nx, ny;
    int code = JS_ToNumber(&nx.v, &px.v, false);
    if (code == JS_DONE) code = JS_ToNumber(&ny.v, &py.v, false);
    if (code != JS_DONE) return code;
    double a = JsNumberOf(&nx.v);
    double b = JsNumberOf(&ny.v);
    // A comparison with NaN is neither true nor false, so "abc" < 1 gives undefined. The caller
    // has to allow for that kind before it reads a number from out.
    if (std::isnan(a) || std::isnan(b)) {
        RValue_Free(out);
        RValue_InitUndefined(out);
        return JS_DONE;
    }
    RValue_SetReal(out, a < b ? 1.0 : 0.0);  // the infinities order themselves
    return JS_DONE;
}

bool JS_SameValue(const RValue* a, const RValue* b) {
    uint32_t kind = RValue_Kind(a);
    // Kinds must match exactly, so an int32 1 and a real 1.0 are different values here, and
    // nothing is converted.
    if (kind != RValue_Kind(b)) return false;
    if (JsIsNumericKind(kind)) return JsNumberOf(a) == JsNumberOf(b);
    switch (kind) {
        case KIND_UNDEFINED:
        case KIND_NULL:
            return true;
        case KIND_STRING:
            return JsSameText(a, b);
        case KIND_OBJECT:
            return a->obj == b->obj;
        default:
            return false;
    }
}
