// JSON conversion between json-c values and the runtime's values. Values that JSON cannot hold
// travel as sentinel strings: "@i64@<hex>$i64$" for 64-bit integers a double cannot keep,
// "@@nan$$", "@@infinity$$" and "@@-infinity$$". Two styles: the value style (structs and
// arrays) here, the data-structure style (ds_maps and ds_lists) with the data structures.
#pragma once

#include <cstdint>

#include "Code_Main.h"

struct json_object;

// Deepest nesting a parse accepts; deeper text does not parse.
constexpr int kJsonMaxDepth = 128;

// The visited set of the conversion running on this thread: a structure met again while it is
// being converted gives JSON null, so cycles end. Enter is false when it is already there.
bool Json_VisitEnter(const void* structure);
void Json_VisitLeave(const void* structure);

// The value as a new json-c value (null for JSON null).
json_object* Json_FromValue(const RValue* value);
// Value style: objects become structs, arrays arrays, JSON null the null pointer value.
void Json_ObjectToValue(RValue* out, json_object* json);
// Data-structure style, scalars only: ints through the 32-bit getter; objects and arrays leave
// out unchanged.
void Json_ScalarToValue(json_object* json, RValue* out);
// A string value of the text, or the value its sentinel stands for.
void Json_StringToValue(const char* text, RValue* out);

// Parses the whole text (non-strict, nesting limit 128). False when it does not parse; the JSON
// null literal parses to a null *out.
bool Json_Parse(const char* text, json_object** out);
// Parses text into a value (value style); false when it does not parse. A null text gives
// undefined.
bool Json_ToValue(RValue* out, const char* text);
// The printed text as a new script string: flags 0 plain, 2 pretty, 1 spaced.
void Json_PrintInto(RValue* out, json_object* json, int flags);

// json_stringify and json_parse.
void F_JsonStringify(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_JsonParse(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
