/*
 * Answers script calls that look up assets by name, reference or number and that read or change
 * their tags, and carries out a few debug commands. Lookups go through one table of callbacks per
 * asset kind, which Asset_SetKind must fill before any name can be found. Each tag function first
 * turns its argument into an index and a kind, then hands these to the tag store. Results are
 * preset to a failure value, so that an early return still leaves something defined.
 * Debug_RegisterAssetFunctions makes the asset functions known to scripts.
 */
#include "Debug_Assets.h"

#include <cstring>
#include <string>

#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_String.h"
#include "Console.h"
#include "Function_Args.h"
#include "Function_DS.h"
#include "Function_Variable.h"
#include "MemoryManager.h"
#include "Tags_Main.h"

namespace {

// Indexed by asset kind. A kind may have no callbacks, so each one is tested for null before it is
// called.
AssetKindOps s_kinds[ASSET_KIND_COUNT];

// The order names are tried in: objects first, particle systems last.
constexpr int32_t kSearchOrder[] = {ASSET_OBJECT,  ASSET_SPRITE,    ASSET_SOUND,    ASSET_BACKGROUND, ASSET_PATH,
                                    ASSET_FONT,    ASSET_TIMELINE,  ASSET_SCRIPT,   ASSET_ROOM,       ASSET_SHADER,
                                    ASSET_SEQUENCE, ASSET_ANIMCURVE, ASSET_TILES,   ASSET_PARTICLE_SYSTEM};

// A kind can come straight from a script's number, so both ends are tested before it is used as an
// index into s_kinds.
bool ValidKind(int32_t kind) { return kind >= 0 && kind < ASSET_KIND_COUNT; }

// An asset argument: a name, a reference (its kind inside) or a plain index with a kind given
// apart. False when it names nothing that can be looked at.
struct AssetArg {
    // An index of -1 means that no asset was found. When plainNumber is set, kind is still -1 and
    // the caller has to take it from another argument.
    int32_t index = -1;
    int32_t kind = -1;
    bool plainNumber = false;
};
// A name is searched through all kinds and so brings its kind with it, as a reference does. A
// number only gives an index, and a value of any other kind leaves the defaults.
AssetArg ReadAsset(const RValue* value) {
    AssetArg a;
    const uint32_t k = RValue_Kind(value);
    if (k == KIND_STRING) {
        a.index = Asset_FindByName(RValue_GetString(value), &a.kind);
    } else if (k == KIND_REF) {
        const uint32_t type = Ref_Type(value->i64);
        // Asset references use consecutive types from REF_OBJECT on, one per asset kind, so the
        // kind is the distance from it. References of other types leave index and kind at -1.
        if (type >= REF_OBJECT && type < uint32_t(REF_OBJECT) + uint32_t(ASSET_KIND_COUNT)) {
            a.kind = int32_t(type - REF_OBJECT);
            a.index = Ref_Index(value->i64);
        }
    } else if (k == KIND_NUMBER || k == KIND_INT32 || k == KIND_INT64 || k == KIND_BOOL) {
        a.plainNumber = true;
        a.index = Arg_ReadInt32(value, 0);
    }
    return a;
}

// Turns a lookup result into a script value: a reference that carries both kind and index, or the
// real number -1 when nothing was found.
void SetRefOrMinusOne(RValue& result, int32_t index, int32_t kind) {
    if (index < 0 || !ValidKind(kind)) {
        RValue_SetReal(&result, -1);
        return;
    }
    // The fields are written directly below, so whatever the result held has to be released first.
    RValue_Free(&result);
    result.i64 = Ref_Make(REF_OBJECT + uint32_t(kind), index);
    result.flags = 0;
    result.kind = KIND_REF;
}

void F_AssetGetIndex(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const char* name = Arg_GetString(args, 0);
    int32_t kind = -1;
    // Without a name the index stays -1, and the script gets -1 instead of a reference.
    const int32_t index = name ? Asset_FindByName(name, &kind) : -1;
    SetRefOrMinusOne(result, index, kind);
}

void F_AssetGetType(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    int32_t kind = -1;
    // A reference already carries its kind, so no search is needed. A name gets the kind of the
    // first match in search order, and -1 when nothing matches.
    if (RValue_Kind(&args[0]) == KIND_REF) {
        kind = ReadAsset(&args[0]).kind;
    } else {
        const char* name = Arg_GetString(args, 0);
        if (name) Asset_FindByName(name, &kind);
    }
    RValue_SetReal(&result, kind);
}

void F_AssetGetIds(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const int32_t kind = Arg_GetInt32(args, 0);
    std::vector<int32_t> ids;
    // An unknown kind, or one without a list callback, gives an empty array and no error. The loop
    // below therefore only builds references for a valid kind.
    if (ValidKind(kind) && s_kinds[kind].list) s_kinds[kind].list(&ids);
    RValueArray* array = FunctionArray_Create(&result, int32_t(ids.size()), nullptr);
    for (size_t i = 0; i < ids.size(); ++i) {
        RValue* item = RValueArray_Item(array, int32_t(i));
        item->i64 = Ref_Make(REF_OBJECT + uint32_t(kind), ids[i]);
        item->flags = 0;
        item->kind = KIND_REF;
    }
}

// The tags of an asset argument (with the type argument at typeArg when given). Null with the
// reason when the call is not well formed.
bool TagsOf(const char* fn, int argc, RValue* args, int typeArg, std::vector<std::string>* tags) {
    AssetArg a = ReadAsset(&args[0]);
    // A bare number does not say which kind it belongs to. With typeArg at 2, as in the tag tests,
    // a call with two arguments is reported and a third one supplies the kind.
    if (a.plainNumber) {
        if (argc <= typeArg) {
            Error_Report("%s() - asset type argument is required", fn);
            return false;
        }
        a.kind = Arg_GetInt32(args, typeArg);
    }
    // An asset that cannot be found is no error: the call succeeds with an empty tag list.
    if (a.index < 0 || !ValidKind(a.kind)) return true;
    int32_t count = 0;
    const char* const* list = Tag_GetTagsOf(a.kind, a.index, &count);
    for (int32_t i = 0; i < count; ++i) tags->push_back(list[i]);
    return true;
}

void F_AssetGetTags(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    std::vector<std::string> tags;
    // The return value is not needed here: when the call is refused, tags is still empty and the
    // script gets an empty array.
    TagsOf("asset_get_tags", argc, args, 1, &tags);
    RValueArray* array = FunctionArray_Create(&result, int32_t(tags.size()), nullptr);
    for (size_t i = 0; i < tags.size(); ++i) {
        RValue* item = RValueArray_Item(array, int32_t(i));
        // The item is marked as unset before the string setter runs, so that the setter does not
        // meet old contents.
        item->flags = 0;
        item->kind = KIND_UNSET;
        RValue_SetString(item, tags[i].c_str());
    }
}

// The tags asked about: one string or an array of them.
std::vector<std::string> WantedTags(const RValue* value) {
    // Array items that give no string are skipped, so the list can be shorter than the array.
    // Duplicates are kept, and each of them counts in HasTags.
    std::vector<std::string> wanted;
    if (RValue_Kind(value) == KIND_ARRAY && value->arr) {
        for (int32_t i = 0; i < RValueArray_Length(value->arr); ++i)
            if (const char* t = RValue_GetString(RValueArray_Item(value->arr, i))) wanted.push_back(t);
    } else if (const char* t = RValue_GetString(value)) {
        wanted.push_back(t);
    }
    return wanted;
}

void HasTags(const char* fn, bool all, RValue& result, int argc, RValue* args) {
    // Set first, so that every early return below answers false.
    RValue_SetReal(&result, 0);
    if (argc < 2 || argc > 3) {
        Error_Report("%s() - wrong number of arguments", fn);
        return;
    }
    std::vector<std::string> tags;
    if (!TagsOf(fn, argc, args, 2, &tags)) return;
    const std::vector<std::string> wanted = WantedTags(&args[1]);
    // Counts wanted tags, not matches: the inner loop stops at the first hit. Wanting a, a and b
    // from an asset tagged only a gives 2, which is enough for "any" but not for "all", which
    // needs 3.
    size_t found = 0;
    for (const std::string& w : wanted)
        for (const std::string& t : tags)
            if (t == w) {
                ++found;
                break;
            }
    // Asking for all of an empty list answers false, where a plain comparison of 0 with 0 would
    // say true.
    RValue_SetReal(&result, all ? (!wanted.empty() && found == wanted.size()) : found > 0);
}

// The asset a tag-changing call names (type at typeArg for a plain number); false, after the
// report, when the call is not well formed, and false for no asset.
bool ChangedAsset(const char* fn, int argc, RValue* args, int typeArg, AssetArg* asset) {
    *asset = ReadAsset(&args[0]);
    if (asset->plainNumber) {
        if (argc <= typeArg) {
            Error_Report("%s() - asset type argument is required", fn);
            return false;
        }
        asset->kind = Arg_GetInt32(args, typeArg);
    }
    // Stricter than TagsOf: the kind must also have a name for this index. A number in range of
    // nothing is refused before the tag store is changed.
    return asset->index >= 0 && ValidKind(asset->kind) && Asset_GetName(asset->index, asset->kind);
}

// The tags argument: one string, or the strings of an array; false (after the console line)
// for anything else.
bool TagsArgument(const char* fn, const RValue* value, int n, std::vector<std::string>* tags) {
    // Only the outer value is checked here. An array without strings still passes and gives an
    // empty list, because WantedTags drops items that are not strings. n counts from 0 and the
    // message from 1.
    if (RValue_Kind(value) != KIND_STRING && RValue_Kind(value) != KIND_ARRAY) {
        g_DebugConsole->Output("%s: parameter %d should be string or array of strings\n", fn, n + 1);
        return false;
    }
    if (RValue_Kind(value) == KIND_ARRAY && !value->arr) {
        g_DebugConsole->Output("%s: array parameter %d invalid\n", fn, n + 1);
        return false;
    }
    *tags = WantedTags(value);
    return true;
}

// The pointers belong to the strings in tags, so the result may be used only while that vector
// lives and stays unchanged.
std::vector<const char*> Texts(const std::vector<std::string>& tags) {
    std::vector<const char*> texts;
    for (const std::string& t : tags) texts.push_back(t.c_str());
    return texts;
}

// asset_add_tags / asset_remove_tags (asset, tags[, asset type]): true when the asset exists.
void ChangeTags(const char* fn, bool add, RValue& result, int argc, RValue* args) {
    RValue_SetReal(&result, 0);
    if (argc < 2 || argc > 3) {
        Error_Report("%s() - wrong number of arguments", fn);
        return;
    }
    AssetArg asset;
    std::vector<std::string> tags;
    // The asset is tested first, so for an asset that does not exist the tags argument is never
    // looked at and its console message does not appear.
    if (!ChangedAsset(fn, argc, args, 2, &asset) || !TagsArgument(fn, &args[1], 1, &tags)) return;
    const std::vector<const char*> texts = Texts(tags);
    if (add)
        Tag_AddAssetTags(asset.kind, asset.index, Asset_GetName(asset.index, asset.kind), texts.data(), int32_t(texts.size()));
    else
        Tag_RemoveAssetTags(asset.kind, asset.index, texts.data(), int32_t(texts.size()));
    // Reports that the asset was found and the request was passed on, not that a tag really
    // changed; an empty list also gets here.
    RValue_SetReal(&result, 1);
}

void F_AssetAddTags(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    ChangeTags("asset_add_tags", true, result, argc, args);
}
void F_AssetRemoveTags(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    ChangeTags("asset_remove_tags", false, result, argc, args);
}
// asset_clear_tags (asset[, asset type]): true when the asset exists.
void F_AssetClearTags(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, 0);
    // This call has no tags argument, so the asset type sits at index 1 and two arguments are the
    // most it takes.
    if (argc < 1 || argc > 2) {
        Error_Report("asset_clear_tags() - wrong number of arguments");
        return;
    }
    AssetArg asset;
    if (!ChangedAsset("asset_clear_tags", argc, args, 1, &asset)) return;
    Tag_ClearAssetTags(asset.kind, asset.index);
    RValue_SetReal(&result, 1);
}

void F_AssetHasTags(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    HasTags("asset_has_tag", true, result, argc, args);
}
void F_AssetHasAnyTag(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    HasTags("asset_has_any_tag", false, result, argc, args);
}

// Called back by the memory manager once per statistic, with the result object as user. Only the
// three names listed are copied to the object; the rest are dropped.
void AddStat(void* user, const char* name, int64_t value) {
    static const char* const kKept[] = {"totalUsed", "free", "peakUsage"};
    for (const char* k : kKept)
        if (std::strcmp(k, name) == 0) MemoryStats_AddMember(static_cast<QBObjectBase*>(user), name, value);
}

}  // namespace

// Replaces the whole set of callbacks for the kind, so callbacks set earlier are not merged in. A
// kind out of range is ignored.
void Asset_SetKind(int32_t kind, const AssetKindOps& ops) {
    if (ValidKind(kind)) s_kinds[kind] = ops;
}

// After this, name lookups find nothing and id lists are empty until the kinds are set again.
void Asset_ClearKinds() {
    for (AssetKindOps& ops : s_kinds) ops = AssetKindOps{};
}

int32_t Asset_FindByName(const char* name, int32_t* kind) {
    // Written before any return, so a caller that passes kind can rely on -1 for a failed search.
    if (kind) *kind = -1;
    if (!name) return -1;
    // The first kind that knows the name wins: an object and a sprite with the same name give the
    // object. Kinds without a find callback are skipped.
    for (int32_t k : kSearchOrder) {
        if (!s_kinds[k].find) continue;
        const int32_t index = s_kinds[k].find(name);
        if (index >= 0) {
            if (kind) *kind = k;
            return index;
        }
    }
    return -1;
}

const char* Asset_GetName(int32_t index, int32_t kind) {
    // Null covers a bad kind, a negative index and a kind without a name callback; ChangedAsset
    // relies on this to refuse an asset.
    if (!ValidKind(kind) || index < 0 || !s_kinds[kind].name) return nullptr;
    return s_kinds[kind].name(index);
}

// The live entries, the highest live index and the table size of each data-structure kind.
static void AddResourceCounts(QBObjectBase* counts) {
    const struct {
        const char* kind;
        int32_t (*count)(int32_t* highest, int32_t* allocated);
    } kinds[] = {{"grid", DS_CountGrids},         {"list", DS_CountLists},   {"map", DS_CountMaps},
                 {"priority", DS_CountPriorityQueues}, {"queue", DS_CountQueues}, {"stack", DS_CountStacks}};
    for (const auto& k : kinds) {
        // Reset for each kind, so that a counter which writes nothing cannot pass on the numbers
        // of the kind before it.
        int32_t highest = -1, allocated = 0;
        const int32_t live = k.count(&highest, &allocated);
        const std::string kind = k.kind;
        // The member names are built from the kind: "grid" gives gridCount, gridMaxIndex and
        // gridArrayAllocatedSize.
        counts->AddInt((kind + "Count").c_str(), live);
        counts->AddInt((kind + "MaxIndex").c_str(), highest);
        counts->AddInt((kind + "ArrayAllocatedSize").c_str(), allocated);
    }
}

void F_DebugEvent(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, 0);
    const char* command = argc > 0 ? Arg_GetString(args, 0) : nullptr;
    if (!command) return;
    // The two sweep commands below compare only 15 characters, so text may follow them. The
    // fifteenth character, n or f, is what tells On from Off. An unknown command leaves the result
    // at 0.
    if (std::strcmp(command, "VMBadRefsIgnore") == 0) g_VMBadRefsTolerated = true;
    else if (std::strcmp(command, "VMBadRefsCrash") == 0) g_VMBadRefsTolerated = false;
    else if (std::strncmp(command, "MultithreadGCOn", 15) == 0) GC_SetThreadedSweepWanted(true);
    else if (std::strncmp(command, "MultithreadGCOff", 15) == 0) GC_SetThreadedSweepWanted(false);
    else if (std::strcmp(command, "DumpMemory") == 0) {
        // The preset 0 is replaced by a new object, which must exist before result.obj is passed
        // on to be filled.
        JS_NewObject(&result);
        MemoryManager_ReportStats(AddStat, result.obj, true);
    } else if (std::strcmp(command, "ResourceCounts") == 0) {
        JS_NewObject(&result);
        AddResourceCounts(result.obj);
    }
}

void Debug_RegisterAssetFunctions() {
    Function_Add("asset_get_index", F_AssetGetIndex, 1, true);
    Function_Add("asset_get_type", F_AssetGetType, 1, true);
    Function_Add("asset_get_ids", F_AssetGetIds, 1, true);
    // The functions added with -1 are those whose handlers use argc themselves, because their
    // asset type argument is optional.
    Function_Add("asset_get_tags", F_AssetGetTags, -1, true);
    Function_Add("asset_add_tags", F_AssetAddTags, -1, true);
    Function_Add("asset_remove_tags", F_AssetRemoveTags, -1, true);
    Function_Add("asset_has_tags", F_AssetHasTags, -1, true);
    Function_Add("asset_has_any_tag", F_AssetHasAnyTag, -1, true);
    Function_Add("asset_clear_tags", F_AssetClearTags, -1, true);
}
