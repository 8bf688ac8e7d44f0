// Maps: chained hash tables from script values to script values, walked bucket by bucket.
// Every map operation holds DsMutex, since extension libraries fill maps from their threads.
#include "Function_DS_Args.h"

#include "Code_Array.h"
#include "Code_CRC32.h"
#include "Code_Error.h"
#include "Code_String.h"
#include "MemoryManager.h"

#include <cstdarg>
#include <cstring>

namespace {

// The hash covers the eight bytes of the double, so equal numbers must reach this point in the
// same representation. KeyHash therefore turns integer kinds into doubles before calling it.
uint32_t HashDouble(double d) { return CRC32_Buffer(&d, sizeof d); }

uint32_t KeyHash(const RValue* key) {
    switch (RValue_Kind(key)) {
        case KIND_NUMBER: return HashDouble(key->real);
        case KIND_STRING: return key->str && key->str->text ? CRC32_String(key->str->text) : 0xFFFFFFFFu;
        case KIND_ARRAY:
        case KIND_PTR:
        case KIND_VEC3:
        case KIND_OBJECT:
        case KIND_VEC4:
        case KIND_VEC44:
        case KIND_ACCESSOR: {
            // These kinds hash by the address they hold, not by content, so changing the elements
            // of an array used as a key does not move its entry. The address is copied to a local
            // so that its own bytes are what the CRC runs over.
            void* p = key->ptr;
            return CRC32_Buffer(&p, sizeof p);
        }
        case KIND_UNDEFINED:
        case KIND_UNSET: return 0;
        case KIND_INT32: return HashDouble(key->i32);
        case KIND_INT64: return HashDouble(static_cast<double>(key->i64));
        case KIND_BOOL: return HashDouble(key->real);
        case KIND_NULL: return HashDouble(0);
        // Kinds not listed above, KIND_REF among them, are hashed through their numeric value.
        default: return HashDouble(RValue_ToReal(key));
    }
}

// The result feeds the CDS_Map constructor, whose mask works only for powers of two. A wish of 100
// doubles 1 up to 128, zero or a negative number gives 1, and 5000000 stops at 1048576.
int32_t BucketCountFor(double wanted) {
    // Powers of two only; a count that is not one is rounded up, within sane limits.
    int32_t n = 1;
    while (n < wanted && n < (1 << 20)) n <<= 1;
    return n;
}

}  // namespace

// ---- The table -------------------------------------------------------------------------------------

CDS_Map::CDS_Map(int32_t bucketCount) {
    // With a power of two the mask has all low bits set, so hash & mask replaces a modulo: 256
    // buckets give mask 255, and hash 0x1234 falls in bucket 0x34. The mask also serves as the
    // last valid bucket index in the loops below.
    table.mask = bucketCount - 1;
    // Find and Append read a bucket's first and last before anything has been written there, so
    // the array has to start out with null pointers.
    table.buckets = static_cast<MapHash::Bucket*>(
        MemoryManager_Alloc(sizeof(MapHash::Bucket) * static_cast<size_t>(bucketCount), __FILE__, __LINE__, true));
}

// Entries are reached through the buckets, so they are freed before the bucket array.
CDS_Map::~CDS_Map() {
    FreeEntries();
    MemoryManager_Free(table.buckets);
    DropProxy();
}

// The stored hash is compared first, which spares DS_Compare for neighbours that merely share the
// bucket. DS_Compare still decides, since different keys can have equal hashes. The table does not
// grow, so chains lengthen as entries are added.
MapNode* CDS_Map::Find(const RValue* key) const {
    uint32_t hash = KeyHash(key);
    for (MapNode* n = table.buckets[hash & uint32_t(table.mask)].first; n; n = n->next)
        if (n->hash == hash && DS_Compare(&n->key, key) == 0) return n;
    return nullptr;
}

// Links a new entry without looking for the key, so the caller must know that the key is absent; a
// duplicate would sit behind the older entry, where Find does not reach it. The hash must be
// KeyHash of the key, because Next and Delete later derive the bucket from node->hash.
MapNode* CDS_Map::Append(uint32_t hash, const RValue* key, const RValue* value) {
    auto* node = new MapNode;
    // The proxy has to exist before a collected key or value is stored in the node.
    if (DS_IsCollected(key) || DS_IsCollected(value)) EnsureProxy(DS_TYPE_MAP);
    StoreNew(DS_TYPE_MAP, &node->key, key);
    StoreNew(DS_TYPE_MAP, &node->value, value);
    node->hash = hash;
    MapHash::Bucket& b = table.buckets[hash & uint32_t(table.mask)];
    // New nodes go to the tail, so entries within one bucket keep the order in which they were
    // added. In an empty bucket last is null and the node becomes both first and last.
    node->prev = b.last;
    node->next = nullptr;
    if (b.last) b.last->next = node;
    else b.first = node;
    b.last = node;
    ++table.count;
    return node;
}

// A present key keeps its old value and the result is false; overwriting is left to Replace and
// MapSet.
bool CDS_Map::Add(const RValue* key, const RValue* value) {
    if (Find(key)) return false;
    Append(KeyHash(key), key, value);
    return true;
}

// Builds temporary script values for a C string key and either a number or a text; when text is
// given it takes the place of the number. A null key becomes the empty string.
bool CDS_Map::AddKeyValue(const char* key, double number, const char* text) {
    RValue k, v;
    RValue_InitReal(&k, 0);
    RValue_InitReal(&v, number);
    k.flags = v.flags = 0;
    RValue_SetString(&k, key ? key : "");
    if (text) RValue_SetString(&v, text);
    bool added = Add(&k, &v);
    // The temporaries are released whether or not the entry was added, so the node must not depend
    // on them after Add returns.
    RValue_Free(&k);
    RValue_Free(&v);
    return added;
}

// Starts the walk used by copying, array building and the find built-ins: buckets in ascending
// order, and each chain from its oldest entry. The order follows the hashes, not the order of
// insertion across the map.
MapNode* CDS_Map::First() const {
    for (int32_t b = 0; b <= table.mask; ++b)
        if (table.buckets[b].first) return table.buckets[b].first;
    return nullptr;
}

// Scans from the highest bucket down and takes the chain's tail, so it gives the node at which a
// walk with First and Next ends.
MapNode* CDS_Map::Last() const {
    for (int32_t b = table.mask; b >= 0; --b)
        if (table.buckets[b].last) return table.buckets[b].last;
    return nullptr;
}

// After the end of a chain the walk resumes at the bucket following the node's own, which is
// recomputed from its stored hash. With mask 255 and hash 0x1234 the search goes on at bucket
// 0x35. The node must still be linked, so fetch its successor before deleting it.
MapNode* CDS_Map::Next(const MapNode* node) const {
    if (node->next) return node->next;
    for (int32_t b = int32_t(node->hash & uint32_t(table.mask)) + 1; b <= table.mask; ++b)
        if (table.buckets[b].first) return table.buckets[b].first;
    return nullptr;
}

// The node must belong to this map, since its bucket is found with this map's mask. A node without
// a neighbour on one side is the bucket's first or last, and that end is moved instead.
void CDS_Map::Delete(MapNode* node) {
    MapHash::Bucket& b = table.buckets[node->hash & uint32_t(table.mask)];
    if (node->prev) node->prev->next = node->next;
    else b.first = node->next;
    if (node->next) node->next->prev = node->prev;
    else b.last = node->prev;
    // The mark is taken off first so that RValue_Free sees the plain kind.
    node->value.kind &= ~DS_MARK_BITS;
    RValue_Free(&node->key);
    RValue_Free(&node->value);
    delete node;
    --table.count;
}

// Empties the chains but keeps the bucket array and the proxy, so the map can be filled again at
// once, as F_MapCopy does.
void CDS_Map::FreeEntries() {
    for (int32_t b = 0; b <= table.mask; ++b) {
        for (MapNode* n = table.buckets[b].first; n;) {
            // The successor is read before the node is deleted, as the link lives inside the node.
            MapNode* next = n->next;
            RValue_Free(&n->key);
            RValue_Free(&n->value);
            delete n;
            n = next;
        }
        table.buckets[b].first = table.buckets[b].last = nullptr;
    }
    table.count = 0;
}

void CDS_Map::Clear() { DS_Map_ClearFollowingMarks(this); }

// ---- Built-ins ---------------------------------------------------------------------------------------

namespace {

// Gives the map named by argument n, or null when it does not resolve. The built-ins then return
// without touching result, which keeps whatever the caller put there.
CDS_Map* MapArg(int argc, RValue* args, int n = 0) { return DS_Resolve(g_DsMaps, REF_DS_MAP, argc, args, n); }

// Returns the bare table index; F_MapCreate wraps it into a typed reference for scripts.
int32_t CreateMap(int32_t buckets) {
    DsLockScope lock;
    return g_DsMaps.Insert(new CDS_Map(buckets));
}

void F_MapCreate(BUILTIN_PARAMS) {
    // Without an argument a map gets 256 buckets. The number sets the length of the chains, not a
    // limit on the entries.
    int32_t buckets = argc >= 1 ? BucketCountFor(Arg_GetReal(args, 0)) : 256;
    RValue_InitInt64(&result, Ref_Make(REF_DS_MAP, CreateMap(buckets)));
    // The reference is written through the 64-bit integer initialiser, then relabelled, so that
    // type and index stay together in i64.
    result.kind = KIND_REF;
}

void F_MapDestroy(BUILTIN_PARAMS) {
    DsLockScope lock;
    // An undefined value stands in when the script passes no argument, so that args is not read at
    // argc 0.
    RValue missing;
    RValue_InitUndefined(&missing);
    int32_t index = Arg_GetRefIndex(argc > 0 ? args : &missing, 0, REF_DS_MAP, g_DsMaps.count, nullptr, false, false);
    DS_Map_Destroy(index);
}

void F_MapClear(BUILTIN_PARAMS) {
    DsLockScope lock;
    if (CDS_Map* map = MapArg(argc, args)) map->Clear();
}

void F_MapCopy(BUILTIN_PARAMS) {
    DsLockScope lock;
    CDS_Map* dst = MapArg(argc, args, 0);
    if (!dst) return;
    CDS_Map* src = MapArg(argc, args, 1);
    if (!src || src == dst) return;  // copying onto itself keeps the entries
    // Both maps are resolved before the target is emptied, so a bad source leaves the target as it
    // was.
    dst->FreeEntries();
    if (src->proxy) dst->EnsureProxy(DS_TYPE_MAP);
    // Append can skip the duplicate check because the target is empty and the source's keys are
    // already distinct. The stored hash is reused as it does not depend on the bucket count; only
    // the mask differs, so maps of different size may walk in a different order.
    for (MapNode* n = src->First(); n; n = src->Next(n)) dst->Append(n->hash, &n->key, &n->value);
}

void F_MapSize(BUILTIN_PARAMS) {
    CDS_Map* map;
    {
        DsLockScope lock;
        map = MapArg(argc, args);
    }
    if (map) RValue_InitReal(&result, map->table.count);
}

void F_MapEmpty(BUILTIN_PARAMS) {
    CDS_Map* map;
    {
        DsLockScope lock;
        map = MapArg(argc, args);
    }
    if (map) RValue_InitReal(&result, map->table.count == 0 ? 1 : 0);
}

void F_MapAdd(BUILTIN_PARAMS) {
    DsLockScope lock;
    FnArgs a(argc, args);
    if (CDS_Map* map = MapArg(argc, args)) RValue_InitReal(&result, map->Add(a.At(1), a.At(2)) ? 1 : 0);
}

// The value argument as a mark naming a list or map.
RValue MarkedValue(const RValue* v, uint32_t mark) {
    // This is a plain copy of the struct that takes no ownership, so it must not be freed. The top
    // four bits of kind are cleared before the mark goes in, which leaves one mark at most from
    // this call.
    RValue marked = *v;
    marked.kind = (marked.kind & 0x0FFFFFFFu) | mark;
    return marked;
}

// Shared body of the two add built-ins. The third argument must name an existing list or map of
// the type that the mark promises, otherwise nothing is added.
void AddMarked(RValue& result, int argc, RValue* args, uint32_t mark) {
    DsLockScope lock;
    CDS_Map* map = MapArg(argc, args);
    if (!map) return;
    FnArgs a(argc, args);
    if (mark == DS_MARK_LIST) {
        if (!DS_Resolve(g_DsLists, REF_DS_LIST, argc, args, 2)) return;
    } else if (!DS_Resolve(g_DsMaps, REF_DS_MAP, argc, args, 2)) {
        return;
    }
    RValue marked = MarkedValue(a.At(2), mark);
    RValue_InitReal(&result, map->Add(a.At(1), &marked) ? 1 : 0);
}
void F_MapAddList(BUILTIN_PARAMS) { AddMarked(result, argc, args, DS_MARK_LIST); }
void F_MapAddMap(BUILTIN_PARAMS) { AddMarked(result, argc, args, DS_MARK_MAP); }

// Replaces the value of a present key (result 1) or adds the entry (result 0).
int32_t Replace(CDS_Map* map, const RValue* key, const RValue* value) {
    if (MapNode* node = map->Find(key)) {
        // The old value loses its mark before Store replaces it, so an entry that named a list
        // does not keep that mark when a plain number follows.
        node->value.kind &= ~DS_MARK_BITS;
        map->Store(DS_TYPE_MAP, &node->value, value);
        return 1;
    }
    // Find has just failed, which is the condition Append needs.
    map->Append(KeyHash(key), key, value);
    return 0;
}

void F_MapReplace(BUILTIN_PARAMS) {
    DsLockScope lock;
    FnArgs a(argc, args);
    if (CDS_Map* map = MapArg(argc, args)) RValue_InitReal(&result, Replace(map, a.At(1), a.At(2)));
}

void F_MapReplaceList(BUILTIN_PARAMS) {
    DsLockScope lock;
    FnArgs a(argc, args);
    CDS_Map* map = MapArg(argc, args);
    if (!map) return;
    // The list is checked before the entry is touched, so an invalid index leaves the old value in
    // place.
    if (!g_DsLists.Get(RValue_ToInt32(a.At(2)))) {
        Error_Report("Invalid list index for value");
        return;
    }
    RValue marked = MarkedValue(a.At(2), DS_MARK_LIST);
    RValue_InitReal(&result, Replace(map, a.At(1), &marked));
}

void F_MapReplaceMap(BUILTIN_PARAMS) {
    DsLockScope lock;
    FnArgs a(argc, args);
    CDS_Map* map = MapArg(argc, args);
    if (!map) return;
    CDS_Map* inner = g_DsMaps.Get(RValue_ToInt32(a.At(2)));
    // A map may not become a value of itself here, as following the marks from it would lead back
    // to it.
    if (inner == map) {
        Error_Report("Unable to use same map for replace");
        return;
    }
    if (!inner) {
        Error_Report("Invalid map index for value");
        return;
    }
    RValue marked = MarkedValue(a.At(2), DS_MARK_MAP);
    RValue_InitReal(&result, Replace(map, a.At(1), &marked));
}

// The set of the three set built-ins; previous (when given) gets the old value of a present key.
void MapSet(CDS_Map* map, const RValue* key, const RValue* value, RValue* previous) {
    uint32_t kind = RValue_Kind(key);
    if (kind > 15 || kind == KIND_VEC3 || kind == KIND_VEC4 || kind == KIND_VEC44 || kind == KIND_ACCESSOR ||
        kind == KIND_NULL || kind == KIND_ITERATOR)
        Error_Report("Illegal key type for ds_map");
    if (MapNode* node = map->Find(key)) {
        // The old value is copied out before Store overwrites it.
        if (previous) DS_CopyOut(previous, &node->value);
        // Unlike Replace, this also swaps the stored key for the one passed in, so a key first
        // stored as int32 5 can become real 5.0. node->hash stays valid because Find matched on an
        // equal hash.
        map->Store(DS_TYPE_MAP, &node->key, key);
        node->value.kind &= ~DS_MARK_BITS;
        map->Store(DS_TYPE_MAP, &node->value, value);
    } else {
        // With no old value to give, an absent key yields the new value.
        if (previous) DS_CopyOut(previous, value);
        map->Append(KeyHash(key), key, value);
    }
}

void F_MapSet(BUILTIN_PARAMS) {
    DsLockScope lock;
    FnArgs a(argc, args);
    if (CDS_Map* map = MapArg(argc, args)) MapSet(map, a.At(1), a.At(2), nullptr);
}
void F_MapSetPost(BUILTIN_PARAMS) {
    DsLockScope lock;
    FnArgs a(argc, args);
    if (CDS_Map* map = MapArg(argc, args)) MapSet(map, a.At(1), a.At(2), &result);
}
void F_MapSetPre(BUILTIN_PARAMS) {
    DsLockScope lock;
    FnArgs a(argc, args);
    CDS_Map* map = MapArg(argc, args);
    if (!map) return;
    // The result is the new value whether or not the key was present, so it can be copied before
    // the map changes.
    DS_CopyOut(&result, a.At(2));
    MapSet(map, a.At(1), a.At(2), nullptr);
}

void F_MapDelete(BUILTIN_PARAMS) {
    DsLockScope lock;
    FnArgs a(argc, args);
    CDS_Map* map = MapArg(argc, args);
    if (!map) return;
    // Deleting an absent key does nothing.
    if (MapNode* node = map->Find(a.At(1))) map->Delete(node);
}

void F_MapExists(BUILTIN_PARAMS) {
    DsLockScope lock;
    FnArgs a(argc, args);
    if (CDS_Map* map = MapArg(argc, args)) RValue_InitReal(&result, map->Find(a.At(1)) ? 1 : 0);
}

void F_MapFindValue(BUILTIN_PARAMS) {
    DsLockScope lock;
    FnArgs a(argc, args);
    CDS_Map* map = MapArg(argc, args);
    if (!map) return;
    // An absent key leaves result as it came in, so a caller can tell it from a stored value only
    // by what result held before, or with ds_map_exists.
    if (MapNode* node = map->Find(a.At(1))) DS_CopyOut(&result, &node->value);
}

void MapIsMarked(RValue& result, int argc, RValue* args, uint32_t mark) {
    DsLockScope lock;
    FnArgs a(argc, args);
    CDS_Map* map = MapArg(argc, args);
    if (!map) return;
    // The answer comes from the mark on the entry, not from the number stored there: a plain
    // number that happens to equal a list index gives false. For an absent key result is not set.
    if (MapNode* node = map->Find(a.At(1))) RValue_InitBool(&result, (node->value.kind & mark) != 0);
}
void F_MapIsList(BUILTIN_PARAMS) { MapIsMarked(result, argc, args, DS_MARK_LIST); }
void F_MapIsMap(BUILTIN_PARAMS) { MapIsMarked(result, argc, args, DS_MARK_MAP); }

void F_MapFindFirst(BUILTIN_PARAMS) {
    DsLockScope lock;
    CDS_Map* map = MapArg(argc, args);
    if (!map) return;
    if (MapNode* node = map->First()) DS_CopyOut(&result, &node->key);
}

void F_MapFindLast(BUILTIN_PARAMS) {
    DsLockScope lock;
    CDS_Map* map = MapArg(argc, args);
    if (!map) return;
    if (MapNode* node = map->Last()) DS_CopyOut(&result, &node->key);
}

void F_MapFindNext(BUILTIN_PARAMS) {
    DsLockScope lock;
    FnArgs a(argc, args);
    CDS_Map* map = MapArg(argc, args);
    if (!map) return;
    const RValue* key = a.At(1);
    uint32_t hash = KeyHash(key);
    // The key is located by walking from the start, so one step costs time in proportion to the
    // entries before it, and a full traversal by keys grows with the square of the size.
    for (MapNode* n = map->First(); n; n = map->Next(n)) {
        if (n->hash == hash && DS_Compare(&n->key, key) == 0) {
            // For the last key, as for an absent one, result is left untouched.
            if (MapNode* next = map->Next(n)) DS_CopyOut(&result, &next->key);
            return;
        }
    }
}

void F_MapFindPrevious(BUILTIN_PARAMS) {
    DsLockScope lock;
    FnArgs a(argc, args);
    CDS_Map* map = MapArg(argc, args);
    if (!map) return;
    MapNode* previous = nullptr;
    // The walk keeps the node it came from, because prev links only nodes of the same bucket and
    // is null at the start of each chain.
    for (MapNode* n = map->First(); n; previous = n, n = map->Next(n)) {
        if (DS_Compare(&n->key, a.At(1)) == 0) {
            if (previous) DS_CopyOut(&result, &previous->key);
            return;
        }
    }
}

// Without a second argument a new array is filled from index 0. With one, the items are appended
// to it: an array of length 3 receives the first item at index 3. Keys and values come out in the
// same walk order, so the two arrays match by position while the map is unchanged.
void ToArray(RValue& result, QBObjectBase* self, int argc, RValue* args, bool keys) {
    DsLockScope lock;
    CDS_Map* map = MapArg(argc, args);
    if (!map) return;
    RValue* target = &result;
    int32_t start = 0;
    if (argc >= 2) {
        if (RValue_Kind(&args[1]) != KIND_ARRAY || !args[1].arr) {
            Error_Report("expected array got %s\n", RValue_KindName(&args[1]));
            return;
        }
        target = &args[1];
        // The start is read once, since the length grows as items are written.
        start = args[1].arr->length;
    } else {
        FunctionArray_Create(&result, 0, self);
    }
    int32_t i = start;
    for (MapNode* n = map->First(); n; n = map->Next(n)) {
        RValue item = keys ? n->key : n->value;
        // Flag and mark bits outside KIND_MASK stay behind, so a marked list or map index arrives
        // in the array as its plain kind.
        item.kind &= KIND_MASK;
        RValue_SetIndexed(target, &item, self, i++);
    }
    // The caller's array is returned as well as extended.
    if (target != &result) DS_CopyOut(&result, target);
}
void F_MapKeysToArray(BUILTIN_PARAMS) { ToArray(result, self, argc, args, true); }
void F_MapValuesToArray(BUILTIN_PARAMS) { ToArray(result, self, argc, args, false); }

}  // namespace

// ---- Services of other subsystems -----------------------------------------------------------------

CDS_Map* DS_Map_GetByIndex(int32_t index) {
    DsLockScope lock;
    // The index is checked against capacity before the slot is read; an index out of range gives
    // null.
    return index >= 0 && index < g_DsMaps.capacity ? g_DsMaps.slots[index] : nullptr;
}

void DS_Map_DestroyByIndex(int32_t index) { DS_Map_Destroy(index); }

// Exposes the very hash stored in MapNode::hash, so both sides change together.
uint32_t DS_MapKeyHash(const RValue* key) { return KeyHash(key); }

namespace {

// Common path for native callers that have a C string key. False means that the index names no map
// or that the key was already present; the existing value is then kept.
bool AddTo(int32_t index, const char* key, const RValue* value) {
    DsLockScope lock;
    CDS_Map* map = g_DsMaps.Get(index);
    if (!map) return false;
    RValue k;
    RValue_InitReal(&k, 0);
    k.flags = 0;
    RValue_SetString(&k, key ? key : "");
    bool added = map->Add(&k, value);
    // The key string belongs to this function and is released on both outcomes.
    RValue_Free(&k);
    return added;
}

}  // namespace

// A null value is stored as the empty string, and the temporary is freed here after AddTo has
// stored it.
bool DS_Map_AddString(int32_t index, const char* key, const char* value) {
    RValue v;
    RValue_InitReal(&v, 0);
    v.flags = 0;
    RValue_SetString(&v, value ? value : "");
    bool added = AddTo(index, key, &v);
    RValue_Free(&v);
    return added;
}
bool DS_Map_AddNumber(int32_t index, const char* key, double value) {
    RValue v;
    RValue_InitReal(&v, value);
    v.flags = 0;
    return AddTo(index, key, &v);
}
bool DS_Map_AddInt64(int32_t index, const char* key, int64_t value) {
    RValue v;
    RValue_InitInt64(&v, value);
    v.flags = 0;
    return AddTo(index, key, &v);
}
// The result tells that the map exists and a key was given, not that the entry was new: a present
// key keeps its value and still gives true. AddTo takes the lock again while it is held here, so
// DsMutex must allow nested locking by one thread.
bool DS_Map_AddBool(int32_t index, const char* key, bool value) {
    if (!key) return false;
    DsLockScope lock;
    if (!g_DsMaps.Get(index)) return false;
    RValue v;
    RValue_InitBool(&v, value);
    v.flags = 0;
    AddTo(index, key, &v);
    return true;
}
bool DS_Map_AddNumberChecked(int32_t index, const char* key, double value) {
    if (!key) return false;
    DsLockScope lock;
    if (!g_DsMaps.Get(index)) return false;
    DS_Map_AddNumber(index, key, value);
    return true;
}

// Stores the list index as a number carrying DS_MARK_LIST, the form that ds_map_is_list
// recognises. Nothing happens if either index is dead or the key is already present.
void DS_Map_AddListByIndex(int32_t mapIndex, const char* key, int32_t listIndex) {
    DsLockScope lock;
    CDS_Map* map = g_DsMaps.Get(mapIndex);
    if (!map || !g_DsLists.Get(listIndex)) return;
    RValue k, v;
    RValue_InitReal(&k, 0);
    k.flags = 0;
    RValue_SetString(&k, key ? key : "");
    RValue_InitReal(&v, listIndex);
    v.flags = 0;
    v.kind |= DS_MARK_LIST;
    map->Add(&k, &v);
    RValue_Free(&k);
}

void DS_Map_AddValue(int32_t index, const char* key, const RValue* value) { AddTo(index, key, value); }

void DS_Map_ClearByIndex(int32_t index) {
    DsLockScope lock;
    if (CDS_Map* map = g_DsMaps.Get(index)) map->Clear();
}

int32_t DS_Map_CreateFromPairs(int32_t count, ...) {
    // Built privately, published as the last step.
    auto* map = new CDS_Map(256);
    // Each of the count entries is three arguments: key, number, text. The number must be passed
    // as a double, since an int literal such as 1 is not converted in a variable argument list and
    // reading it as a double is undefined. Pass a null char pointer as text to store the number.
    va_list pairs;
    va_start(pairs, count);
    for (int32_t i = 0; i < count; ++i) {
        const char* key = va_arg(pairs, const char*);
        double number = va_arg(pairs, double);
        const char* text = va_arg(pairs, const char*);
        map->AddKeyValue(key, number, text);
    }
    va_end(pairs);
    // The lock is taken just for publishing, as no other thread can reach the map before its slot
    // is set.
    DsLockScope lock;
    int32_t index = g_DsMaps.Reserve();
    g_DsMaps.slots[index] = map;
    return index;
}

bool TXL_ds_map_add(int32_t index, const RValue* key, const RValue* value) {
    DsLockScope lock;
    CDS_Map* map = g_DsMaps.Get(index);
    if (!map) {
        Error_Report("Data structure with index %d, does not exist", index);
        return false;
    }
    return map->Add(key, value);
}

// Binds the script names to the built-ins, with the number of arguments each expects.
void DS_RegisterMapFunctions() {
    Function_Add("ds_map_create", F_MapCreate, 0, true);
    Function_Add("ds_map_destroy", F_MapDestroy, 1, true);
    Function_Add("ds_map_clear", F_MapClear, 1, true);
    Function_Add("ds_map_copy", F_MapCopy, 2, true);
    Function_Add("ds_map_size", F_MapSize, 1, true);
    Function_Add("ds_map_empty", F_MapEmpty, 1, true);
    Function_Add("ds_map_add", F_MapAdd, 3, true);
    Function_Add("ds_map_add_list", F_MapAddList, 3, true);
    Function_Add("ds_map_add_map", F_MapAddMap, 3, true);
    Function_Add("ds_map_replace", F_MapReplace, 3, true);
    Function_Add("ds_map_replace_list", F_MapReplaceList, 3, true);
    Function_Add("ds_map_replace_map", F_MapReplaceMap, 3, true);
    Function_Add("ds_map_set", F_MapSet, 3, true);
    Function_Add("ds_map_set_post", F_MapSetPost, 3, true);
    Function_Add("ds_map_set_pre", F_MapSetPre, 3, true);
    Function_Add("ds_map_delete", F_MapDelete, 2, true);
    Function_Add("ds_map_exists", F_MapExists, 2, true);
    Function_Add("ds_map_find_value", F_MapFindValue, 2, true);
    Function_Add("ds_map_is_list", F_MapIsList, 2, true);
    Function_Add("ds_map_is_map", F_MapIsMap, 2, true);
    Function_Add("ds_map_find_first", F_MapFindFirst, 1, true);
    Function_Add("ds_map_find_last", F_MapFindLast, 1, true);
    Function_Add("ds_map_find_next", F_MapFindNext, 2, true);
    Function_Add("ds_map_find_previous", F_MapFindPrevious, 2, true);
    // The count is -1 because ToArray accepts one or two arguments and checks argc itself.
    Function_Add("ds_map_keys_to_array", F_MapKeysToArray, -1, true);
    Function_Add("ds_map_values_to_array", F_MapValuesToArray, -1, true);
    Function_Add("ds_map_write", Function_NotImplemented, 1, true);
    Function_Add("ds_map_read", Function_NotImplemented, 2, true);
    Function_Add("ds_map_secure_save", Function_NotImplemented, 2, true);
    Function_Add("ds_map_secure_load", Function_NotImplemented, 1, true);
    Function_Add("ds_map_secure_save_buffer", Function_NotImplemented, 2, true);
    Function_Add("ds_map_secure_load_buffer", Function_NotImplemented, 1, true);
}
