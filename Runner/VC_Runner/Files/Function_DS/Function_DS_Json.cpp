/*
 * Converts between JSON text and the script maps and lists held in g_DsMaps and g_DsLists.
 * Decoding parses the text into a json-c tree, and FillDsMap and FillDsList then walk it, each
 * nested object or array becoming a structure of its own whose index sits in the parent with a
 * mark bit in its kind. Encoding follows those marks back: Json_FromDsMap and Json_FromDsValue
 * call each other to build a tree, which the caller prints and then releases. Filling changes the
 * shared tables, so it runs with the lock held.
 */
#include "Function_DS_Json.h"

#include <json-c/json.h>

#include <cstdio>
#include <string>

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_String.h"
#include "Function_DS.h"
#include "Function_Json.h"
#include "MemoryManager.h"

namespace {

void FillDsMap(json_object* object, CDS_Map* map);
void FillDsList(json_object* array, CDS_List* list);

// A nested structure as a marked value of its index.
void SetMarked(RValue* out, int32_t index, uint32_t mark) {
    RValue_Free(out);
    RValue_InitReal(out, index);
    out->flags = 0;
    // The mark is OR-ed in beside the type, so the value stays a real holding the index, and
    // Json_FromDsValue later tests the bit to tell it from an ordinary number.
    out->kind |= mark;
}

void NullPointer(RValue* out) {
    RValue_Free(out);
    out->ptr = nullptr;
    out->flags = 0;
    out->kind = KIND_PTR;
}

// A member or element that holds an object or array becomes a nested, marked structure.
bool NestedInto(json_object* json, RValue* out) {
    switch (json ? json_object_get_type(json) : json_type_null) {
        case json_type_object: SetMarked(out, Json_ObjectToDsMap(json), DS_MARK_MAP); return true;
        case json_type_array: SetMarked(out, Json_ArrayToDsList(json), DS_MARK_LIST); return true;
        default: return false;
    }
}

void FillDsMap(json_object* object, CDS_Map* map) {
    json_object_object_foreach(object, name, member) {
        RValue key, value;
        RValue_InitReal(&key, 0);
        RValue_InitReal(&value, 0);
        key.flags = value.flags = 0;
        RValue_SetString(&key, name);
        // json-c hands over a JSON null as a null pointer, so it is caught before any call that
        // would look inside the member.
        if (!member) NullPointer(&value);
        else if (!NestedInto(member, &value)) Json_ScalarToValue(member, &value);
        map->Add(&key, &value);
        RValue_Free(&key);
        RValue_Free(&value);
    }
}

void FillDsList(json_object* array, CDS_List* list) {
    size_t n = json_object_array_length(array);
    for (size_t i = 0; i < n; ++i) {
        json_object* element = json_object_array_get_idx(array, i);
        RValue value;
        RValue_InitUndefined(&value);
        value.flags = 0;
        // A JSON null element leaves the undefined value in place, whereas a null map member is
        // stored as a null pointer.
        if (element && !NestedInto(element, &value)) Json_ScalarToValue(element, &value);
        list->Add(&value);
        RValue_Free(&value);
    }
}

void F_JsonEncode(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // Set first, so that each early return below yields an empty string.
    RValue_SetString(&result, "");
    int32_t index = argc > 0 ? RValue_ToInt32(&args[0]) : -1;
    DsLockScope lock;
    if (index < 0 || index >= g_DsMaps.count) return;
    CDS_Map* map = g_DsMaps.Get(index);
    if (!map) return;
    json_object* json = Json_FromDsMap(map);
    bool pretty = argc > 1 && RValue_ToBool(&args[1]);
    Json_PrintInto(&result, json, pretty ? JSON_C_TO_STRING_PRETTY : JSON_C_TO_STRING_PLAIN);
    json_object_put(json);
}

void F_JsonDecode(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    int32_t index = -1;
    if (argc > 0 && RValue_Kind(&args[0]) == KIND_STRING && RValue_GetString(&args[0])) {
        const char* text = RValue_GetString(&args[0]);
        json_object* parsed = nullptr;
        json_object* object;
        // Text that gives no tree is kept whole as a string under "default", so malformed input
        // still produces a map.
        if (!Json_Parse(text, &parsed) || !parsed) {
            object = json_object_new_object();
            json_object_object_add(object, "default", json_object_new_string(text));
        } else if (json_object_get_type(parsed) == json_type_object) {
            object = parsed;
            parsed = nullptr;
        } else {
            object = json_object_new_object();
            // An array or scalar at the top goes under "default" too: [1,2] gives a map whose
            // "default" is a marked list. The add hands the tree over to object, so the single
            // release below frees both.
            json_object_object_add(object, "default", parsed);
            parsed = nullptr;
        }
        index = Json_ObjectToDsMap(object);
        json_object_put(object);
    } else if (argc > 0) {
        Arg_GetReal(args, 0);  // the argument error of a value that is no number
    }
    RValue_Free(&result);
    RValue_InitInt64(&result, Ref_Make(REF_DS_MAP, index));
    result.kind = KIND_REF;
}

}  // namespace

std::string DS_ValueText(const RValue* value) {
    if (RValue_Kind(value) == KIND_STRING && RValue_GetString(value)) return RValue_GetString(value);
    TextBuffer buffer{nullptr, 0, 0};
    TextBuffer_AppendValue(&buffer, value);
    std::string text = buffer.data ? std::string(buffer.data, size_t(buffer.length)) : std::string();
    TextBuffer_Free(&buffer);
    return text;
}

json_object* Json_FromDsValue(const RValue* value) {
    // The map mark is tested first, so a value carrying both marks is written as a map. An index
    // that no longer names a map becomes a JSON null.
    if (value->kind & DS_MARK_MAP) {
        int32_t index = RValue_ToInt32(value);
        CDS_Map* map = g_DsMaps.Get(index);
        return map ? Json_FromDsMap(map) : nullptr;
    }
    if (value->kind & DS_MARK_LIST) {
        int32_t index = RValue_ToInt32(value);
        CDS_List* list = g_DsLists.Get(index);
        // A list met again inside itself is refused here and becomes null, which ends the
        // recursion; each successful enter needs its leave below.
        if (!list || !Json_VisitEnter(list)) return nullptr;
        json_object* array = json_object_new_array();
        for (int32_t i = 0; i < list->count; ++i) json_object_array_add(array, Json_FromDsValue(&list->items[i]));
        Json_VisitLeave(list);
        return array;
    }
    return Json_FromValue(value);
}

// The map being encoded counts as visited from the top, so a map holding itself prints null
// at its first inner appearance.
json_object* Json_FromDsMap(CDS_Map* map) {
    if (!Json_VisitEnter(map)) return nullptr;
    json_object* object = json_object_new_object();
    for (MapNode* node = map->First(); node; node = map->Next(node))
        json_object_object_add(object, DS_ValueText(&node->key).c_str(), Json_FromDsValue(&node->value));
    Json_VisitLeave(map);
    return object;
}

int32_t Json_ObjectToDsMap(json_object* object) {
    // A nested object comes back here through NestedInto while the outer call still holds the
    // lock, so the lock must allow re-entry by the same thread.
    DsLockScope lock;
    auto* map = new CDS_Map(256);
    // Published first so nested structures made while filling take the slots after it.
    int32_t index = g_DsMaps.Insert(map);
    FillDsMap(object, map);
    return index;
}

int32_t Json_ArrayToDsList(json_object* array) {
    DsLockScope lock;
    auto* list = new CDS_List();
    int32_t index = g_DsLists.Insert(list);
    FillDsList(array, list);
    return index;
}

char* Json_EncodeDsMap(int32_t index) {
    DsLockScope lock;
    CDS_Map* map = g_DsMaps.Get(index);
    if (!map) return nullptr;
    json_object* json = Json_FromDsMap(map);
    // The printed text belongs to the json-c tree and dies with it, so it is duplicated before the
    // release.
    char* text = String_Duplicate(json_object_to_json_string_ext(json, JSON_C_TO_STRING_SPACED));
    json_object_put(json);
    return text;
}

int32_t Json_DecodeToDsMap(const char* text, int32_t index) {
    json_object* json;
    if (!Json_Parse(text, &json) || !json) return -1;
    int32_t result = -1;
    if (json_object_get_type(json) == json_type_object) {
        if (index < 0) {
            result = Json_ObjectToDsMap(json);
        } else {
            // FillDsMap takes no lock itself, so this branch does; the branch above gets it inside
            // Json_ObjectToDsMap. A missing map is passed over and also gives -1.
            DsLockScope lock;
            if (CDS_Map* map = g_DsMaps.Get(index)) FillDsMap(json, map);
        }
    }
    json_object_put(json);
    return result;
}

void Json_RegisterFunctions() {
    Function_Add("json_encode", F_JsonEncode, -1, true);
    Function_Add("json_decode", F_JsonDecode, 1, true);
    Function_Add("json_stringify", F_JsonStringify, -1, true);
    Function_Add("json_parse", F_JsonParse, 1, true);
}
