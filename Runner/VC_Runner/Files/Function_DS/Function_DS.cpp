// What the six data structure kinds share: their tables, the lock, the collector proxy, the
// destruction that follows marks, the two kind-less built-ins and the family registration.
#include "Function_DS.h"
#include "Function_DS_Args.h"

#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Function_Args.h"
#include "Function_Library.h"
#include "MemoryManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

DsTable<CDS_List> g_DsLists;
DsTable<CDS_Map> g_DsMaps;
DsTable<CDS_Grid> g_DsGrids;
DsTable<CDS_Stack> g_DsStacks;
DsTable<CDS_Queue> g_DsQueues;
DsTable<CDS_Priority> g_DsPriorities;

double DsPrecision = 1e-08;
bool ErrorChecksEnabled = true;

namespace {

// "DsMutex" is this word: 0 free, 1 held, 2 held with threads waiting. Constant-initialised and
// trivially destroyed, so structures freed at exit can still lock it. Uncontended, a lock and an
// unlock are one atomic operation each; a recursive library mutex costs several times that,
// paid by every list cleared once a frame.
std::atomic<int> s_dsLock{0};

// How deep the thread is in the lock: only its outermost lock and unlock touch the word.
thread_local int t_dsDepth = 0;

// The waits and the wake out of line: in line, their frame (registers saved for the wait) was
// set up for every lock and unlock, which mostly find the word free and no one waiting.
[[gnu::noinline]] void WaitForDsLock() {
    // Marked as waited for before sleeping, so that the holder's unlock wakes a sleeper.
    while (s_dsLock.exchange(2, std::memory_order_acquire) != 0) s_dsLock.wait(2, std::memory_order_relaxed);
}

[[gnu::noinline]] void WakeDsWaiter() { s_dsLock.notify_one(); }

inline void AcquireDsLock() {
    int expected = 0;
    if (!s_dsLock.compare_exchange_strong(expected, 1, std::memory_order_acquire)) WaitForDsLock();
}

inline void ReleaseDsLock() {
    if (s_dsLock.exchange(0, std::memory_order_release) == 2) WakeDsWaiter();
}

}  // namespace

void* DS_Lock(void* any) {
    if (t_dsDepth++ == 0) AcquireDsLock();
    return any;
}
void DS_Unlock(void*) {
    if (--t_dsDepth == 0) ReleaseDsLock();
}

// ---- Tables -------------------------------------------------------------------------------------

template <typename T>
int32_t DsTable<T>::Reserve() {
    for (int32_t i = std::min(lowestFree, count); i < count; ++i)
        if (!slots[i]) {
            lowestFree = i + 1;
            return i;
        }
    if (count >= capacity) {
        int32_t grown = capacity < 16 ? 16 : capacity * 2;
        slots = static_cast<T**>(MemoryManager_Realloc(slots, sizeof(T*) * static_cast<size_t>(grown), __FILE__, __LINE__));
        for (int32_t i = capacity; i < grown; ++i) slots[i] = nullptr;
        capacity = grown;
    }
    lowestFree = count + 1;
    return count++;
}

template <typename T>
void DsTable<T>::DeleteAll() {
    for (int32_t i = 0; i < count; ++i) {
        delete slots[i];
        slots[i] = nullptr;
    }
    count = 0;
    lowestFree = 0;
}

template struct DsTable<CDS_List>;
template struct DsTable<CDS_Map>;
template struct DsTable<CDS_Grid>;
template struct DsTable<CDS_Stack>;
template struct DsTable<CDS_Queue>;
template struct DsTable<CDS_Priority>;

CDS_Grid** DS_GetGridTable(int32_t* count) {
    *count = g_DsGrids.count;
    return g_DsGrids.slots;
}
CDS_Priority** DS_GetPriorityTable(int32_t* count) {
    *count = g_DsPriorities.count;
    return g_DsPriorities.slots;
}
CDS_Queue** DS_GetQueueTable(int32_t* count) {
    *count = g_DsQueues.count;
    return g_DsQueues.slots;
}
CDS_Stack** DS_GetStackTable(int32_t* count) {
    *count = g_DsStacks.count;
    return g_DsStacks.slots;
}
int32_t DS_List_AllocIndex() {
    DsLockScope lock;
    return g_DsLists.Reserve();
}
int32_t DS_Map_AllocIndex() {
    DsLockScope lock;
    return g_DsMaps.Reserve();
}

// ---- Values -------------------------------------------------------------------------------------

void RValue_CopyRefInto(RValue* dst, const RValue* src) { RValue_Copy(dst, src); }

// ---- The proxy ----------------------------------------------------------------------------------

DS_GCProxy::DS_GCProxy(int32_t dsType, DsHolder* structure) : m_dsType(dsType), m_structure(structure) {
    m_kind = OBJECT_KIND_CONTAINER;
    Register();
    GCRoots_Add(this);
}
DS_GCProxy::~DS_GCProxy() = default;

void DS_GCProxy::Detach() {
    m_dsType = -1;
    m_structure = nullptr;
    GCRoots_Remove(this);
}

bool DS_GCProxy::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QBObjectBase::Mark(bitmap, bitCount)) return false;
    if (!m_structure) return true;
    switch (m_dsType) {
        case DS_TYPE_LIST: {
            auto* list = static_cast<CDS_List*>(m_structure);
            for (int32_t i = 0; i < list->count; ++i) RValue_GCMark(&list->items[i]);
            break;
        }
        case DS_TYPE_MAP: {
            auto* map = static_cast<CDS_Map*>(m_structure);
            for (MapNode* n = map->First(); n; n = map->Next(n)) {
                RValue_GCMark(&n->key);
                RValue_GCMark(&n->value);
            }
            break;
        }
        case DS_TYPE_GRID: {
            auto* grid = static_cast<CDS_Grid*>(m_structure);
            if (grid->cells)
                for (int64_t i = 0, n = int64_t(grid->width) * grid->height; i < n; ++i) RValue_GCMark(&grid->cells[i]);
            break;
        }
        case DS_TYPE_STACK: {
            auto* stack = static_cast<CDS_Stack*>(m_structure);
            for (int32_t i = 0; i < stack->count; ++i) RValue_GCMark(&stack->items[i]);
            break;
        }
        case DS_TYPE_QUEUE: {
            auto* queue = static_cast<CDS_Queue*>(m_structure);
            for (int32_t i = queue->head; i < queue->end; ++i) RValue_GCMark(&queue->items[i]);
            break;
        }
        case DS_TYPE_PRIORITY: {
            auto* priority = static_cast<CDS_Priority*>(m_structure);
            for (int32_t i = 0; i < priority->count; ++i) {
                RValue_GCMark(&priority->values[i]);
                RValue_GCMark(&priority->priorities[i]);
            }
            break;
        }
        default:
            break;
    }
    return true;
}

void DsHolder::EnsureProxy(int32_t dsType) {
    if (!proxy) proxy = new DS_GCProxy(dsType, this);
}
void DsHolder::DropProxy() {
    if (proxy) proxy->Detach();
    proxy = nullptr;
}

void DsHolder::StoreNew(int32_t dsType, RValue* dst, const RValue* src) {
    if (DS_IsCollected(src)) EnsureProxy(dsType);
    if (proxy) {
        GC_PushOwnerStack(proxy);
        RValue_Copy(dst, src);
        GC_PopOwnerStackOne();
    } else {
        RValue_Copy(dst, src);
    }
}

void DsHolder::Store(int32_t dsType, RValue* dst, const RValue* src) {
    if (dst == src) return;
    RValue old = *dst;  // released after the copy, in case it holds src's only reference
    StoreNew(dsType, dst, src);
    RValue_Free(&old);
}

// ---- Destruction along marks --------------------------------------------------------------------

namespace {

// One structure the cascade still has to take apart.
struct Doomed {
    bool isMap;
    int32_t index;
};

// Claims the list or map a marked value names, when it exists and nothing destroys it yet.
void ClaimMarked(const RValue* v, std::vector<Doomed>* work) {
    if (!(v->kind & DS_MARK_BITS)) return;
    // Only number-like values can name a structure; anything else a script marked names none
    // (no conversion report in the middle of a cascade).
    int32_t index;
    switch (RValue_Kind(v)) {
        case KIND_NUMBER:
        case KIND_BOOL:
            if (!(v->real >= 0 && v->real < 2147483648.0)) return;
            index = static_cast<int32_t>(v->real);
            break;
        case KIND_INT32: index = v->i32; break;
        case KIND_INT64:
        case KIND_REF: index = static_cast<int32_t>(v->i64); break;
        default: return;
    }
    if (v->kind & DS_MARK_MAP) {
        CDS_Map* map = g_DsMaps.Get(index);
        if (map && !map->busy) {
            map->busy = true;
            work->push_back({true, index});
        }
    } else {
        CDS_List* list = g_DsLists.Get(index);
        if (list && !list->busy) {
            list->busy = true;
            work->push_back({false, index});
        }
    }
}

// Most items own nothing: their mark bits are tested here, without a call for each.
void ClaimListMarks(CDS_List* list, std::vector<Doomed>* work, int32_t from = 0) {
    for (int32_t i = from; i < list->count; ++i)
        if (list->items[i].kind & DS_MARK_BITS) ClaimMarked(&list->items[i], work);
}
void ClaimMapMarks(CDS_Map* map, std::vector<Doomed>* work) {
    for (MapNode* n = map->First(); n; n = map->Next(n))
        if (n->value.kind & DS_MARK_BITS) ClaimMarked(&n->value, work);
}

void ReleaseListItems(CDS_List* list, int32_t from = 0) {
    for (int32_t i = from; i < list->count; ++i) {
        list->items[i].kind &= ~DS_MARK_BITS;
        RValue_Free(&list->items[i]);
        RValue_InitUndefined(&list->items[i]);
    }
    list->count = 0;
    list->DropProxy();
}

// Destroys every claimed structure, claiming in turn what their marks own. A worklist instead
// of recursion: long chains of owned structures cannot exhaust the stack.
void DestroyClaimed(std::vector<Doomed>* work) {
    while (!work->empty()) {
        Doomed d = work->back();
        work->pop_back();
        if (d.isMap) {
            CDS_Map* map = g_DsMaps.slots[d.index];
            ClaimMapMarks(map, work);
            g_DsMaps.Release(d.index);
            delete map;
        } else {
            CDS_List* list = g_DsLists.slots[d.index];
            ClaimListMarks(list, work);
            g_DsLists.Release(d.index);
            delete list;
        }
    }
}

// Empties a list that holds something, under the lock. Numbers and instance references neither
// own a structure nor hold a reference: a run of them from the front is emptied in one pass, the
// rest claimed and released as usual.
[[gnu::noinline]] void EmptyList(CDS_List* list) {
    int32_t plain = 0;
    for (; plain < list->count; ++plain) {
        RValue* item = &list->items[plain];
        if ((item->kind & DS_MARK_BITS) || RValue_HoldsRef(item)) break;
        RValue_InitUndefined(item);
    }
    // All of them: nothing is left to claim or release.
    if (plain == list->count) {
        list->count = 0;
        list->DropProxy();
        return;
    }
    list->busy = true;
    std::vector<Doomed> work;
    ClaimListMarks(list, &work, plain);
    DestroyClaimed(&work);
    ReleaseListItems(list, plain);
    list->busy = false;
}

}  // namespace

void DS_List_Clear(CDS_List* list) {
    DsLockScope lock;
    // Cleared every frame, a list is mostly empty already: nothing to claim or release.
    if (list->busy || (list->count == 0 && !list->proxy)) return;
    EmptyList(list);
}

void DS_List_Destroy(int32_t index) {
    DsLockScope lock;
    CDS_List* list = g_DsLists.Get(index);
    if (!list || list->busy) return;
    list->busy = true;
    std::vector<Doomed> work{{false, index}};
    DestroyClaimed(&work);
}

void DS_Map_ClearFollowingMarks(CDS_Map* map) {
    DsLockScope lock;
    if (map->busy) return;
    map->busy = true;
    std::vector<Doomed> work;
    ClaimMapMarks(map, &work);
    DestroyClaimed(&work);
    map->FreeEntries();
    map->DropProxy();
    map->busy = false;
}

void DS_Map_Destroy(int32_t index) {
    DsLockScope lock;
    CDS_Map* map = g_DsMaps.Get(index);
    if (!map || map->busy) return;
    map->busy = true;
    std::vector<Doomed> work{{true, index}};
    DestroyClaimed(&work);
}

CDS_List::~CDS_List() {
    for (int32_t i = 0; i < capacity; ++i) {
        items[i].kind &= ~DS_MARK_BITS;
        RValue_Free(&items[i]);
    }
    MemoryManager_Free(items);
    DropProxy();
}

// ---- Built-ins of no single kind ----------------------------------------------------------------

namespace {

void F_DsExists(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_InitBool(&result, false);
    if (argc < 2) return;
    DsLockScope lock;
    int32_t type = RValue_ToInt32(&args[1]);
    static constexpr uint32_t kTypeIds[] = {0, REF_DS_MAP, REF_DS_LIST, REF_DS_STACK, REF_DS_QUEUE, REF_DS_GRID, REF_DS_PRIORITY};
    if (type < 1 || type > 6) return;
    int32_t index;
    if (RValue_Kind(&args[0]) == KIND_REF) {
        if (Ref_Type(args[0].i64) != kTypeIds[type]) return;
        index = Ref_Index(args[0].i64);
    } else {
        index = RValue_ToInt32(&args[0]);
    }
    bool exists = false;
    switch (type) {
        case DS_TYPE_MAP: exists = g_DsMaps.Get(index); break;
        case DS_TYPE_LIST: exists = g_DsLists.Get(index); break;
        case DS_TYPE_STACK: exists = g_DsStacks.Get(index); break;
        case DS_TYPE_QUEUE: exists = g_DsQueues.Get(index); break;
        case DS_TYPE_GRID: exists = g_DsGrids.Get(index); break;
        case DS_TYPE_PRIORITY: exists = g_DsPriorities.Get(index); break;
        default: break;
    }
    RValue_InitBool(&result, exists);
}

void F_DsSetPrecision(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    DsPrecision = std::fabs(a.Real(0));
}

}  // namespace

void DS_FreeAll() {
    DsLockScope lock;
    for (int32_t i = 0; i < g_DsMaps.count; ++i) DS_Map_Destroy(i);
    for (int32_t i = 0; i < g_DsLists.count; ++i) DS_List_Destroy(i);
    g_DsMaps.count = g_DsLists.count = 0;  // the next game's handles start again from 0
    DS_FreeAllSmall();
    DS_FreeAllGrids();
    // The asynchronous event map is gone with the rest; its index is reset where it is kept.
}

void InitFunctions_DS() {
    Function_Add("ds_exists", F_DsExists, 2, true);
    Function_Add("ds_set_precision", F_DsSetPrecision, 1, true);
    DS_RegisterListFunctions();
    DS_RegisterMapFunctions();
    DS_RegisterGridFunctions();
    DS_RegisterSmallFunctions();
    DS_RegisterTextFunctions();
}
