// The data structures of scripts: lists, maps, grids, stacks, queues and priority queues.
// Each kind has one global table; a structure is named by its slot index (or a typed handle
// carrying it). Lists and maps may own other lists and maps through marks on stored values.
#pragma once

#include "Code_Main.h"
#include "Code_Object.h"

#include <cstdint>

// ds type numbers, as scripts pass them to ds_exists.
enum DsType : int32_t {
    DS_TYPE_MAP = 1,
    DS_TYPE_LIST = 2,
    DS_TYPE_STACK = 3,
    DS_TYPE_QUEUE = 4,
    DS_TYPE_GRID = 5,
    DS_TYPE_PRIORITY = 6,
};

// Bits of a stored value's kind word: the value is the index of a list (or map) its container owns.
constexpr uint32_t DS_MARK_LIST = 1u << 30;
constexpr uint32_t DS_MARK_MAP = 1u << 31;
constexpr uint32_t DS_MARK_BITS = DS_MARK_LIST | DS_MARK_MAP;

// Stands for one structure inside the collector, so what it stores stays alive.
struct DsHolder;
struct DS_GCProxy : QBDeletedWhenFreed {
    DS_GCProxy(int32_t dsType, DsHolder* structure);
    ~DS_GCProxy() override;
    bool Mark(uint32_t* bitmap, int32_t bitCount) override;
    // The structure lets it go: it leaves the roots and the collector frees it later.
    void Detach();

    int32_t m_dsType;
    DsHolder* m_structure;  // the structure's shared part; Mark casts it down by m_dsType
};

// What every structure shares: its proxy, made when it first holds a collected value.
struct DsHolder {
    DS_GCProxy* proxy = nullptr;
    void EnsureProxy(int32_t dsType);
    void DropProxy();
    // Stores a copy of src into fresh storage dst (a value with nothing to release).
    void StoreNew(int32_t dsType, RValue* dst, const RValue* src);
    // Releases dst, then stores a copy of src; dst and src may be the same value.
    void Store(int32_t dsType, RValue* dst, const RValue* src);
};

struct CDS_List : DsHolder {
    virtual ~CDS_List();
    int32_t count = 0;
    int32_t capacity = 0;
    RValue* items = nullptr;
    bool busy = false;  // being cleared or destroyed: marks that reach it again pass over it

    void Add(const RValue* value);
    // Appends n values (held outside the list) in order, as n Adds would: the same items, the same
    // capacity, one growth. Past the largest count it reports and adds nothing.
    void AddAll(const RValue* values, int32_t n);
    // Appends n references of one type (which hold nothing to release), by their indices in order,
    // as AddAll of those references would.
    void AddRefs(uint32_t type, const int32_t* indices, int32_t n);
    RValue* GetItem(int32_t pos) { return pos >= 0 && pos < count ? &items[pos] : nullptr; }
    int32_t GetCount() const { return count; }
    void GrowTo(int32_t newCapacity);

private:
    // Room for n more items, grown as for n Adds; false (reported) past the largest count. The
    // check in line: a list filled every frame mostly has the room.
    bool MakeRoom(int32_t n) { return n <= capacity - count || Grow(n); }
    bool Grow(int32_t n);
};

struct MapNode {
    MapNode* prev;
    MapNode* next;
    uint32_t hash;
    RValue key;
    RValue value;
};

struct MapHash {
    struct Bucket {
        MapNode* first;
        MapNode* last;
    };
    Bucket* buckets = nullptr;
    int32_t mask = 0;
    int32_t count = 0;
};

struct CDS_Map : DsHolder {
    explicit CDS_Map(int32_t bucketCount = 256);
    ~CDS_Map();
    CDS_Map(const CDS_Map&) = delete;
    CDS_Map& operator=(const CDS_Map&) = delete;

    MapHash table;
    bool busy = false;

    MapNode* Find(const RValue* key) const;
    bool Add(const RValue* key, const RValue* value);
    bool AddKeyValue(const char* key, double number, const char* text);
    void Clear();  // takes DsMutex; destroys what the marks own
    int32_t GetCount() const { return table.count; }
    MapNode* First() const;
    MapNode* Last() const;
    MapNode* Next(const MapNode* node) const;
    void Delete(MapNode* node);
    // Appends a node for key and value (copied); no test for a present key.
    MapNode* Append(uint32_t hash, const RValue* key, const RValue* value);
    // Releases and frees every entry; marks are not followed.
    void FreeEntries();
};

struct CDS_Grid : DsHolder {
    CDS_Grid(int32_t w, int32_t h);
    ~CDS_Grid();
    CDS_Grid(const CDS_Grid&) = delete;
    CDS_Grid& operator=(const CDS_Grid&) = delete;

    RValue* cells = nullptr;
    int32_t width = 0;
    int32_t height = 0;

    RValue* Cell(int32_t x, int32_t y) { return &cells[x + static_cast<int64_t>(y) * width]; }
    bool Inside(int32_t x, int32_t y) const {
        return static_cast<uint32_t>(x) < static_cast<uint32_t>(width) && static_cast<uint32_t>(y) < static_cast<uint32_t>(height);
    }
    void Resize(int32_t w, int32_t h);
};

struct CDS_Stack : DsHolder {
    virtual ~CDS_Stack();
    int32_t count = 0;
    int32_t capacity = 0;
    RValue* items = nullptr;
    void Push(const RValue* value);
    void Clear();
};

struct CDS_Queue : DsHolder {
    virtual ~CDS_Queue();
    int32_t end = 0;
    int32_t head = 0;
    int32_t capacity = 0;
    RValue* items = nullptr;
    void Enqueue(const RValue* value);
    void Clear();
};

struct CDS_Priority : DsHolder {
    virtual ~CDS_Priority();
    int32_t count = 0;
    int32_t valueCapacity = 0;
    RValue* values = nullptr;
    int32_t priorityCapacity = 0;
    RValue* priorities = nullptr;
    void Add(const RValue* value, const RValue* priority);
    void Clear();
};

// One table per kind: slots never move, count never shrinks while the game runs, new slots are
// found lowest first.
template <typename T>
struct DsTable {
    T** slots = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    // Every slot below it is taken (a lower bound kept by Reserve and Release), so a game that holds
    // thousands of structures finds the next slot without walking them all.
    int32_t lowestFree = 0;

    T* Get(int32_t index) const { return index >= 0 && index < count ? slots[index] : nullptr; }
    // The lowest empty slot, else a new one (the slot stays empty).
    int32_t Reserve();
    // Empties a slot (the caller deletes what it held); it is the first a later Reserve may give.
    void Release(int32_t index) {
        slots[index] = nullptr;
        if (index < lowestFree) lowestFree = index;
    }
    int32_t Insert(T* structure) {
        int32_t index = Reserve();
        slots[index] = structure;
        return index;
    }
    // Deletes every structure and empties the table, as the game's end leaves it.
    void DeleteAll();
};

extern DsTable<CDS_List> g_DsLists;
extern DsTable<CDS_Map> g_DsMaps;
extern DsTable<CDS_Grid> g_DsGrids;
extern DsTable<CDS_Stack> g_DsStacks;
extern DsTable<CDS_Queue> g_DsQueues;
extern DsTable<CDS_Priority> g_DsPriorities;

extern double DsPrecision;
extern bool ErrorChecksEnabled;

// "DsMutex": recursive, so a map destroy inside DS_FreeAll may take it again.
void* DS_Lock(void* any);
void DS_Unlock(void* any);
class DsLockScope {
public:
    DsLockScope() { DS_Lock(nullptr); }
    ~DsLockScope() { DS_Unlock(nullptr); }
    DsLockScope(const DsLockScope&) = delete;
    DsLockScope& operator=(const DsLockScope&) = delete;
};

// Stores source's payload and reference into dst (whose old contents were released).
void RValue_CopyRefInto(RValue* dst, const RValue* src);
// A copy of a stored value for a script: its own reference, marks cleared. In line: every read of
// a structure ends here.
RVALUE_INLINE void DS_CopyOut(RValue* out, const RValue* stored) {
    RValue_Free(out);
    RValue_Copy(out, stored);
    out->kind &= KIND_MASK;
}
// The cell of a grid handle at a place inside the grid, as ds_grid_get reads it with plain
// numbers; null for anything else (another value, a destroyed grid, a place outside). In line:
// game code reads cells this way in its inner loops.
RVALUE_INLINE const RValue* DS_GridPlainCell(const RValue* grid, int32_t x, int32_t y) {
    if (RValue_Kind(grid) != KIND_REF || Ref_Type(grid->i64) != REF_DS_GRID) return nullptr;
    CDS_Grid* g = g_DsGrids.Get(Ref_Index(grid->i64));
    return g && g->Inside(x, y) ? g->Cell(x, y) : nullptr;
}

// Destroying and clearing follow marks: what they own is destroyed once, cycles end.
void DS_List_Destroy(int32_t index);
void DS_List_Clear(CDS_List* list);
void DS_Map_Destroy(int32_t index);
void DS_Map_ClearFollowingMarks(CDS_Map* map);

// Live structures of a kind, with the highest live index (-1: none) and the table's allocated size.
int32_t DS_CountGrids(int32_t* highest, int32_t* allocated);
int32_t DS_CountLists(int32_t* highest, int32_t* allocated);
int32_t DS_CountMaps(int32_t* highest, int32_t* allocated);
int32_t DS_CountPriorityQueues(int32_t* highest, int32_t* allocated);
int32_t DS_CountQueues(int32_t* highest, int32_t* allocated);
int32_t DS_CountStacks(int32_t* highest, int32_t* allocated);

CDS_Grid** DS_GetGridTable(int32_t* count);
CDS_Priority** DS_GetPriorityTable(int32_t* count);
CDS_Queue** DS_GetQueueTable(int32_t* count);
CDS_Stack** DS_GetStackTable(int32_t* count);
int32_t DS_List_AllocIndex();
int32_t DS_Map_AllocIndex();

// List and map services of other subsystems and extension libraries.
CDS_List* DS_List_GetByIndex(int32_t index);
void DS_List_AddInt64(int32_t index, int64_t value);
void DS_List_AddMap(int32_t listIndex, int32_t mapIndex);
void DS_List_ClearByIndex(int32_t index);
int32_t DS_List_CreateIndex();
CDS_Map* DS_Map_GetByIndex(int32_t index);
void DS_Map_DestroyByIndex(int32_t index);
bool DS_Map_AddString(int32_t index, const char* key, const char* value);
bool DS_Map_AddNumber(int32_t index, const char* key, double value);
bool DS_Map_AddInt64(int32_t index, const char* key, int64_t value);
bool DS_Map_AddBool(int32_t index, const char* key, bool value);
bool DS_Map_AddNumberChecked(int32_t index, const char* key, double value);
void DS_Map_AddListByIndex(int32_t mapIndex, const char* key, int32_t listIndex);
void DS_Map_AddValue(int32_t index, const char* key, const RValue* value);
void DS_Map_ClearByIndex(int32_t index);

// Direct forms of compiled code.
bool TXL_ds_map_add(int32_t index, const RValue* key, const RValue* value);
int32_t TXL_ds_grid_create(int32_t w, int32_t h);
// result is overwritten, not released.
RValue* TXL_ds_grid_get(RValue* result, int32_t index, int32_t x, int32_t y);
void TXL_ds_grid_set(int32_t index, int32_t x, int32_t y, const RValue* value);
int32_t TXL_ds_stack_create();
void TXL_ds_stack_push(int32_t n, RValue** values);

// Registration of each kind's built-ins, in the family's order.
void DS_RegisterListFunctions();
void DS_RegisterMapFunctions();
void DS_RegisterGridFunctions();
void DS_RegisterSmallFunctions();
// The bodies of the *_write and *_read built-ins (the text form), over the names registered above.
void DS_RegisterTextFunctions();
// The hash a map files a key under.
uint32_t DS_MapKeyHash(const RValue* key);
// Sets ErrorChecksEnabled and binds ds_grid_get and ds_grid_set to their bounds-testing forms
// (enabled) or their plain forms.
void DS_SetErrorChecks(bool enabled);
// Each kind's part of DS_FreeAll.
void DS_FreeAllGrids();
void DS_FreeAllSmall();
