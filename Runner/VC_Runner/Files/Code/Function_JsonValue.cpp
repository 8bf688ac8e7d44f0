/*
 * Converts runtime values to json-c trees and back, in both directions by recursion over arrays
 * and structs. Stringifying builds a tree with Json_FromValue, prints it and releases it; parsing
 * goes through Json_Parse, then Json_ObjectToValue, then the release. A null json_object pointer
 * stands for JSON null throughout, so it is not by itself an error. Functions that fill an out
 * value release its old content on several paths, so it must be initialised before the call.
 */
#include "Function_Json.h"

#include <json-c/json.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_String.h"

namespace {

// Holds the structures now being converted, not all those met so far. An array that appears twice
// side by side is written twice; just one that contains itself is cut.
thread_local std::vector<const void*> t_visited;

json_object* SentinelOrDouble(double d) {
    // json-c would print these as bare words that are not valid JSON, so they go out as strings.
    if (std::isnan(d)) return json_object_new_string("@@nan$$");
    if (std::isinf(d)) return json_object_new_string(d > 0 ? "@@infinity$$" : "@@-infinity$$");
    return json_object_new_double(d);
}

// Picks the plainest form that keeps the integer exact: a JSON int, then a double, then the
// sentinel. 9007199254740993 is 2^53 + 1, which a double rounds to 2^53, so it becomes
// "@i64@20000000000001$i64$".
json_object* FromInt64(int64_t n) {
    // The limits leave out both ends of the 32-bit range; those two values go out as doubles,
    // which hold them exactly.
    if (n >= -2147483647 && n <= 2147483646) return json_object_new_int(int32_t(n));
    double d = double(n);
    // A double of 2^63 is out of range for the way back, so it cannot be the same integer.
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 && int64_t(d) == n) return json_object_new_double(d);
    char text[48];
    std::snprintf(text, sizeof text, "@i64@%llx$i64$", static_cast<unsigned long long>(n));
    return json_object_new_string(text);
}

void MakeStruct(RValue* out) {
    QBObjectBase* object = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    object->m_className = "___struct___";
    RValue made;
    RValue_InitObject(&made, object);
    made.flags = 0;
    RValue_CopyInto(out, &made);
}

void SetNullPointer(RValue* out) {
    // Frees first, so out must already hold a valid value. This is why the recursive callers set
    // their temporaries to undefined beforehand.
    RValue_Free(out);
    out->ptr = nullptr;
    out->flags = 0;
    out->kind = KIND_PTR;
}

}  // namespace

// When this returns false the set is unchanged, so Json_VisitLeave may be called only after a
// true.
bool Json_VisitEnter(const void* structure) {
    for (const void* p : t_visited)
        if (p == structure) return false;
    t_visited.push_back(structure);
    return true;
}

void Json_VisitLeave(const void* structure) {
    // Searches from the back because nested structures leave in reverse order of entry, which
    // makes the match normally the last one.
    for (size_t i = t_visited.size(); i-- > 0;)
        if (t_visited[i] == structure) {
            t_visited.erase(t_visited.begin() + std::ptrdiff_t(i));
            return;
        }
}

// The caller owns the tree and releases it with json_object_put. Kinds without a case, undefined
// among them, become JSON null.
json_object* Json_FromValue(const RValue* value) {
    switch (RValue_Kind(value)) {
        case KIND_NUMBER: return SentinelOrDouble(value->real);
        case KIND_INT32:
        case KIND_REF: return json_object_new_int(value->i32);
        case KIND_STRING: return json_object_new_string(RValue_GetString(value) ? RValue_GetString(value) : "");
        case KIND_ARRAY: {
            RValueArray* a = value->arr;
            // A null array stops before Json_VisitEnter, so neither early exit leaves an entry
            // behind.
            if (!a || !Json_VisitEnter(a)) return nullptr;
            json_object* array = json_object_new_array();
            // The JSON array takes over each element's reference; a null element is stored as JSON
            // null, so positions are kept.
            for (int32_t i = 0; i < a->length; ++i) json_object_array_add(array, Json_FromValue(&a->items[i]));
            Json_VisitLeave(a);
            return array;
        }
        case KIND_PTR: {
            if (!value->ptr) return nullptr;
            char text[32];
            // The address is written as plain text and reads back as a string, not as a pointer.
            std::snprintf(text, sizeof text, "%p", value->ptr);
            return json_object_new_string(text);
        }
        case KIND_OBJECT: {
            QBObjectBase* object = value->obj;
            if (!object || !Json_VisitEnter(object)) return nullptr;
            // Runs between enter and leave, so a member that leads back to this object yields null
            // instead of endless recursion.
            json_object* json = Struct_ToJsonObject(object);
            Json_VisitLeave(object);
            return json;
        }
        case KIND_INT64: return FromInt64(value->i64);
        case KIND_BOOL: return json_object_new_boolean(value->real != 0.0);
        default: return nullptr;
    }
}

void Json_StringToValue(const char* text, RValue* out) {
    if (text && text[0] == '@') {
        size_t n = std::strlen(text);
        unsigned long long bits;
        // More than 10 characters means at least one digit between the two 5-character marks:
        // "@i64@ff$i64$" gives 255. Negative numbers were printed as their 64-bit pattern, and the
        // cast below restores the sign.
        if (n > 10 && std::strncmp(text, "@i64@", 5) == 0 && std::strcmp(text + n - 5, "$i64$") == 0 &&
            std::sscanf(text, "@i64@%llx", &bits) == 1) {
            RValue_SetInt64(out, int64_t(bits));
            return;
        }
        if (std::strcmp(text, "@@nan$$") == 0) return RValue_SetReal(out, std::nan(""));
        if (std::strcmp(text, "@@infinity$$") == 0) return RValue_SetReal(out, HUGE_VAL);
        if (std::strcmp(text, "@@-infinity$$") == 0) return RValue_SetReal(out, -HUGE_VAL);
    }
    // Text that merely begins with @ but matches no sentinel ends up here as an ordinary string.
    RValue_SetString(out, text ? text : "");
}

void Json_ObjectToValue(RValue* out, json_object* json) {
    switch (json ? json_object_get_type(json) : json_type_null) {
        case json_type_null: return SetNullPointer(out);
        // Booleans come back as the numbers 1 and 0, so a round trip does not keep their kind.
        case json_type_boolean: return RValue_SetReal(out, json_object_get_boolean(json) ? 1 : 0);
        case json_type_double: return RValue_SetReal(out, json_object_get_double(json));
        case json_type_int: {
            int64_t n = json_object_get_int64(json);
            // Integers outside this range keep all 64 bits; smaller ones become ordinary numbers,
            // which hold them exactly.
            if (n > 2147483647 || n < -2147483647) return RValue_SetInt64(out, n);
            return RValue_SetReal(out, double(n));
        }
        case json_type_object: {
            MakeStruct(out);
            QBObjectBase* object = out->obj;
            json_object_object_foreach(json, name, member) {
                RValue v;
                // Must precede the recursive call, which may free the old content of v.
                RValue_InitUndefined(&v);
                v.flags = 0;
                Json_ObjectToValue(&v, member);
                object->AddValue(name, &v);
                RValue_Free(&v);
            }
            return;
        }
        case json_type_array: {
            size_t n = json_object_array_length(json);
            RValue_Free(out);
            RValue_InitUndefined(out);
            out->flags = 0;
            FunctionArray_Create(out, int32_t(n), nullptr);
            // The test comes before the decrement, so the unsigned index stops after 0 without
            // wrapping and an empty array skips the loop.
            for (size_t i = n; i-- > 0;) {
                RValue v;
                RValue_InitUndefined(&v);
                v.flags = 0;
                Json_ObjectToValue(&v, json_object_array_get_idx(json, i));
                RValue_ArrayStore(out, int32_t(i), &v);
                RValue_Free(&v);
            }
            return;
        }
        case json_type_string: return Json_StringToValue(json_object_get_string(json), out);
    }
}

void Json_ScalarToValue(json_object* json, RValue* out) {
    switch (json ? json_object_get_type(json) : json_type_null) {
        case json_type_null: return SetNullPointer(out);
        case json_type_boolean: return RValue_SetReal(out, json_object_get_boolean(json) ? 1 : 0);
        case json_type_double: return RValue_SetReal(out, json_object_get_double(json));
        // json-c clamps to the 32-bit range here: 3000000000 becomes 2147483647, where
        // Json_ObjectToValue would keep it.
        case json_type_int: return RValue_SetReal(out, double(json_object_get_int(json)));
        case json_type_string: return Json_StringToValue(json_object_get_string(json), out);
        default: return;
    }
}

bool Json_Parse(const char* text, json_object** out) {
    *out = nullptr;
    if (!text) return false;
    json_tokener* tokener = json_tokener_new_ex(kJsonMaxDepth);
    if (!tokener) return false;
    // As json-c's whole-text parser: the length -1 takes the terminator too, which ends a
    // number at the end of the text.
    json_object* json = json_tokener_parse_ex(tokener, text, -1);
    // The error belongs to the tokener, so it is read before the tokener is freed. Text that ends
    // too early also counts as a failure.
    enum json_tokener_error error = json_tokener_get_error(tokener);
    json_tokener_free(tokener);
    if (error != json_tokener_success) {
        if (json) json_object_put(json);
        return false;
    }
    *out = json;
    return true;
}

bool Json_ToValue(RValue* out, const char* text) {
    if (!text) {
        RValue_Free(out);
        RValue_InitUndefined(out);
        return true;
    }
    json_object* json;
    // Nothing has been written to out yet, so a failed parse leaves the old value in place.
    if (!Json_Parse(text, &json)) return false;
    Json_ObjectToValue(out, json);
    json_object_put(json);
    return true;
}

void Json_PrintInto(RValue* out, json_object* json, int flags) {
    // json-c keeps the printed text inside the object, so callers release json only after this
    // function returns.
    const char* text = json ? json_object_to_json_string_ext(json, flags) : "null";
    RValue_SetString(out, text ? text : "");
}

void F_JsonStringify(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc < 1) {
        Error_Report("json_stringify expects a parameter");
        return;
    }
    json_object* json = Json_FromValue(&args[0]);
    bool pretty = argc > 1 && RValue_ToBool(&args[1]);
    Json_PrintInto(&result, json, pretty ? JSON_C_TO_STRING_PRETTY : JSON_C_TO_STRING_PLAIN);
    if (json) json_object_put(json);
}

void F_JsonParse(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc < 1 || RValue_Kind(&args[0]) != KIND_STRING) {
        Error_Report("json_parse : expects a string argument");
        return;
    }
    const char* text = RValue_GetString(&args[0]);
    if (!text) return;
    json_object* json;
    // The literal null parses to a null tree and is reported as an error here, while Json_ToValue
    // accepts it and gives the null pointer value.
    if (!Json_Parse(text, &json) || !json) {
        Error_Report("JSON parse error");
        return;
    }
    Json_ObjectToValue(&result, json);
    json_object_put(json);
}
