// JSON in the data-structure style (objects as ds_maps, arrays as ds_lists, nested ones carried
// by their marks).
#pragma once

#include <cstdint>
#include <string>

struct json_object;
struct CDS_Map;
struct RValue;

// A stored value as JSON: marked maps and lists as the structures they name.
json_object* Json_FromDsValue(const RValue* value);
json_object* Json_FromDsMap(CDS_Map* map);
// A new map (list) of the JSON object (array), its index; under "DsMutex".
int32_t Json_ObjectToDsMap(json_object* object);
int32_t Json_ArrayToDsList(json_object* array);
// The map's JSON in json-c's spaced form as a new text (MemoryManager_Free), null when there
// is no such map.
char* Json_EncodeDsMap(int32_t map);
// With a negative index: a new map of the text's members, its index (-1 when the text does
// not parse to an object). With an index: the members are added to that map and -1 returned.
int32_t Json_DecodeToDsMap(const char* text, int32_t map);

// The text a stored value gives as a member name: a string as it is, any other value in its
// text form.
std::string DS_ValueText(const RValue* value);

// json_encode, json_decode, json_stringify and json_parse, in that order.
void Json_RegisterFunctions();
