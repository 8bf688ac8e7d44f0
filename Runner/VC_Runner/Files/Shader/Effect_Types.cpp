/*
 * Keeps a table of effect types by name and fills it from JSON descriptions. At load the chunk
 * reader parses the entries in the game data; later EffectsManager_GetType answers from the table,
 * or else builds a type from a global "<name>_info" string or from the name alone, and stores it.
 * Callers get raw pointers into the table, which stay valid until the same name is inserted again
 * or EffectsManager_ForgetTypes runs.
 */
#include "Effect_Types.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <json-c/json.h>
#include <map>

#include "Code_Error.h"
#include "Code_Object.h"
#include "Code_String.h"
#include "Console.h"
#include "DataFile_Container.h"
#include "Function_Json.h"
#include "Game_Load.h"

namespace {

// Each type has its own allocation, so its address survives later insertions. The transparent
// comparison lets a lookup use a string_view without building a string.
std::map<std::string, std::unique_ptr<EffectType>, std::less<>> s_types;

// The returned text belongs to the JSON object, so it must be copied before the root is released.
// A missing or non-string member gives "", and present tells that from a real empty string.
const char* Text(json_object* object, const char* key, bool* present = nullptr) {
    json_object* value = nullptr;
    const bool found = json_object_object_get_ex(object, key, &value) && json_object_is_type(value, json_type_string);
    if (present) *present = found;
    return found ? json_object_get_string(value) : "";
}

int32_t Integer(json_object* object, const char* key) {
    json_object* value = nullptr;
    if (!json_object_object_get_ex(object, key, &value) || !value) return 0;
    const double d = json_object_get_double(value);
    // Clamped before the cast, because converting an out-of-range double to int32 is undefined:
    // 1e12 gives 2147483647, 2.9 gives 2, and a non-finite number 0.
    return std::isfinite(d) ? int32_t(std::clamp(d, -2147483648.0, 2147483647.0)) : 0;
}

// Null for an absent key and for a JSON null alike; json-c's type test accepts a null pointer, so
// callers need no check of their own.
json_object* Member(json_object* object, const char* key) {
    json_object* value = nullptr;
    return json_object_object_get_ex(object, key, &value) ? value : nullptr;
}

// The position in the list plus one is the type's value, and ReadParameter indexes its size table
// with it; keep the orders in step.
int32_t ParamType(const char* text) {
    static constexpr const char* kNames[] = {"float", "int", "bool", "sampler"};
    for (int32_t i = 0; i < 4; ++i)
        if (std::strcmp(text, kNames[i]) == 0) return i + 1;
    return EFFECT_PARAM_NONE;
}

// Writes one element into a block that make has already sized. With numbersOnly, used for minimum
// and maximum, bools and samplers keep their zero or empty entries. Floats are rounded to single
// precision, so 0.1 is held as about 0.1000000015.
void Store(EffectValueBlock& block, size_t at, json_object* value, int32_t type, bool numbersOnly) {
    if (type == EFFECT_PARAM_SAMPLER) {
        if (!numbersOnly) block.names[at] = json_object_is_type(value, json_type_string) ? json_object_get_string(value) : "";
        return;
    }
    if (numbersOnly && type != EFFECT_PARAM_FLOAT && type != EFFECT_PARAM_INT) return;
    const double d = json_object_get_double(value);
    switch (type) {
        case EFFECT_PARAM_FLOAT: block.values[at] = double(float(d)); break;
        case EFFECT_PARAM_INT:
            block.values[at] = std::isfinite(d) ? double(int32_t(std::clamp(d, -2147483648.0, 2147483647.0))) : 0;
            break;
        case EFFECT_PARAM_BOOL: block.values[at] = json_object_get_boolean(value) ? 1 : 0; break;
        default: break;
    }
}

// An array under one of the keys fills a block of n values (zeros after its end); otherwise a
// scalar parameter takes a single value.
void ReadBlock(EffectValueBlock& block, json_object* object, const char* key, const char* other,
               const EffectParameter& p, bool numbersOnly) {
    json_object* first = Member(object, key);
    json_object* second = other ? Member(object, other) : nullptr;
    // An array under either key wins over a scalar, even when the scalar stands under the first
    // key.
    json_object* array = json_object_is_type(first, json_type_array)    ? first
                         : json_object_is_type(second, json_type_array) ? second
                                                                         : nullptr;
    const size_t n = size_t(std::max(p.Count(), 0));
    auto make = [&](size_t count) {
        block.present = true;
        block.values.assign(count, 0.0);
        if (p.type == EFFECT_PARAM_SAMPLER) block.names.assign(count, std::string());
    };
    if (array) {
        make(n);
        // With a Count() of 4, [1, 2] gives 1, 2, 0, 0, and a fifth element would be dropped.
        const size_t length = std::min(n, json_object_array_length(array));
        for (size_t i = 0; i < length; ++i) Store(block, i, json_object_array_get_idx(array, i), p.type, numbersOnly);
        return;
    }
    json_object* single = first ? first : second;
    // A single value is not spread over a vector: with elements 4 and the scalar 1 the block stays
    // absent.
    if (single && p.elements == 1 && p.arraySize == 0) {
        make(1);
        Store(block, 0, single, p.type, numbersOnly);
    }
}

// Type, elements and arraysize have to be read before the blocks, whose length and conversion
// depend on them.
void ReadParameter(EffectParameter& p, json_object* object) {
    p.name = Text(object, "name");
    p.displayName = Text(object, "displayname");
    p.type = ParamType(Text(object, "type"));
    static constexpr int32_t kSizes[] = {0, 4, 4, 1, int32_t(sizeof(char*))};
    p.elementSize = kSizes[p.type];
    p.elements = std::max(Integer(object, "elements"), 0);
    p.arraySize = std::max(Integer(object, "arraysize"), 0);
    // An arraysize of 0 counts as one here. The product is taken in 64 bits to avoid overflow: 256
    // elements by 257 is 65792, above the limit of 65536, so both become 0.
    if (int64_t(p.elements) * std::max(p.arraySize, 1) > 0x10000) p.elements = p.arraySize = 0;  // no absurd blocks
    ReadBlock(p.defaults, object, "defaults", "default", p, false);
    ReadBlock(p.minimum, object, "min", nullptr, p, true);
    ReadBlock(p.maximum, object, "max", nullptr, p, true);
    if (p.type == EFFECT_PARAM_SAMPLER) {
        std::string options = Text(object, "options");
        size_t start = 0;
        // Splits at each bar: "repeat|filter" yields "repeat" from 0 to 6, then "filter" from 7 to
        // the end, and start becomes 14, past the size of 13. Spaces are not trimmed, so "repeat "
        // does not match.
        while (start <= options.size()) {
            const size_t end = std::min(options.find('|', start), options.size());
            const std::string token = options.substr(start, end - start);
            p.repeat |= token == "repeat";
            p.filter |= token == "filter";
            start = end + 1;
        }
    }
}

// Inserting a name again destroys the earlier type and with it every pointer handed out for it.
EffectType* Insert(const std::string& name, std::unique_ptr<EffectType> type) {
    EffectType* raw = type.get();
    s_types[name] = std::move(type);
    return raw;
}

}  // namespace

void EffectType_Parse(EffectType& type, const char* description) {
    json_object* root = nullptr;
    if (!description || !Json_Parse(description, &root)) return Error_Report("JSON parse error");
    if (!json_object_is_type(root, json_type_object)) {
        json_object_put(root);
        return;
    }
    type.name = Text(root, "name", &type.hasName);
    type.displayName = Text(root, "displayname");
    const std::string kind = Text(root, "type");
    type.kind = kind == "filter" ? EFFECT_KIND_FILTER : kind == "effect" ? EFFECT_KIND_EFFECT : EFFECT_KIND_NONE;
    // A filter "blur" aims at the shader "blur_shader", while an effect's target is the
    // constructor script of its own name.
    if (type.hasName) type.targetName = type.kind == EFFECT_KIND_EFFECT ? type.name : type.name + "_shader";
    if (json_object* list = Member(root, "parameters"); json_object_is_type(list, json_type_array)) {
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            json_object* entry = json_object_array_get_idx(list, i);
            if (!json_object_is_type(entry, json_type_object)) {
                g_DebugConsole->Output("Malformed parameter in filter/effect %s\n", type.name.c_str());
                continue;
            }
            ReadParameter(type.parameters.emplace_back(), entry);
        }
    }
    json_object_put(root);
}

bool EffectChunk_Load(const DataChunk& chunk, const DataFileView& file) {
    DataCursor c(file, chunk);
    c.U32();
    const uint32_t count = c.Count(4);
    // Checked before the loop, so a count that the chunk cannot hold is never used.
    if (!c.Ok()) return Game_LoadError("Malformed FEDS chunk: %u bytes cannot hold its entry list\n", chunk.size);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t entry = c.U32();
        if (entry == 0) continue;
        uint32_t nameOffset = 0, textOffset = 0;
        const char *name = nullptr, *text = nullptr;
        // An entry is two offsets, to the name and to the JSON text. The addition is done in
        // size_t so that, where that is 64 bits wide, an offset near the 32-bit limit does not
        // wrap round.
        if (!file.U32(entry, &nameOffset) || !file.U32(size_t(entry) + 4, &textOffset) ||
            !file.String(nameOffset, &name) || !file.String(textOffset, &text))
            return Game_LoadError("Malformed FEDS entry %u at offset %u\n", i, entry);
        auto type = std::make_unique<EffectType>();
        try {
            EffectType_Parse(*type, text);
        } catch (const QBTXLException&) {
            // Reported; a description that does not parse leaves an empty type, as at run time.
        }
        // Filed under the entry's own name, whatever name the JSON gives; of two entries with the
        // same name the later stays.
        Insert(name, std::move(type));
    }
    return true;
}

void Effect_InstallChunkReader() { Game_SetChunkReader(GamePass::Second, DataFile_Tag("FEDS"), EffectChunk_Load); }

EffectType* EffectsManager_FindType(const char* name) {
    const auto found = s_types.find(std::string_view(name ? name : ""));
    return found == s_types.end() ? nullptr : found->second.get();
}

// The first answer for a name is kept, guesses included, so an info string set after that is not
// seen until the types are forgotten.
EffectType* EffectsManager_GetType(const char* name) {
    if (!name) name = "";
    if (EffectType* known = EffectsManager_FindType(name)) return known;
    auto type = std::make_unique<EffectType>();
    const std::string infoName = std::string(name) + "_info";
    const RValue* info = g_GlobalObject ? QBObjectBase_FindMemberByName(g_GlobalObject, infoName.c_str()) : nullptr;
    if (info && RValue_Kind(info) == KIND_STRING) {
        const char* text = RValue_GetString(info);
        g_DebugConsole->Output("Info string found for filter/effect \"%s\":\n%s\n", name, text ? text : "");
        EffectType_Parse(*type, text);
        return Insert(name, std::move(type));
    }
    type->name = type->displayName = name;
    type->hasName = true;
    // Both prefixes include the closing underscore: "_effect_rain" is an effect, whereas
    // "_filter_blur" falls through to a filter with the target "_filter_blur_shader".
    const bool effect = std::strncmp(name, "effect_", 7) == 0 || std::strncmp(name, "_effect_", 8) == 0;
    type->kind = effect ? EFFECT_KIND_EFFECT : EFFECT_KIND_FILTER;
    type->targetName = effect ? type->name : type->name + "_shader";
    return Insert(name, std::move(type));
}

// Effect instances hold raw type pointers, so none may be used with its type after this.
void EffectsManager_ForgetTypes() { s_types.clear(); }
