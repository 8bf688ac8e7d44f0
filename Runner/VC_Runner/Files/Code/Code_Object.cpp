#include "Code_Object.h"

#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_GC.h"
#include "Code_JS.h"
#include "Code_Services.h"
#include "Code_String.h"
#include "Code_Variable.h"
#include "Bucket.h"
#include "MemoryManager.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>
#include <vector>

namespace {

// Recycled objects by kind. The collector thread fills the second set until the main thread
// merges it.
struct FreeLists {
    QBObjectBase* heads[OBJECT_KIND_COUNT];
};
FreeLists s_freeLists = {};
struct ThreadFreeLists {
    QBObjectBase* heads[OBJECT_KIND_COUNT];
    QBObjectBase* tails[OBJECT_KIND_COUNT];
    bool filled;  // any list not empty: most merges find nothing to take
};
ThreadFreeLists s_threadFreeLists = {};

bool IsRecycledKind(int32_t kind) {
    return kind == OBJECT_KIND_STRUCT || kind == OBJECT_KIND_BUILTIN || kind == OBJECT_KIND_PROPERTY;
}

void FreeList_PushHead(QBObjectBase* object) {
    QBObjectBase*& head = s_freeLists.heads[object->m_kind];
    object->m_freePrev = nullptr;
    object->m_freeNext = head;
    if (head) head->m_freePrev = object;
    head = object;
}

QBObjectBase* FreeList_PopHead(int32_t kind) {
    QBObjectBase*& head = s_freeLists.heads[kind];
    QBObjectBase* object = head;
    if (!object) return nullptr;
    head = object->m_freeNext;
    if (head) head->m_freePrev = nullptr;
    object->m_freeNext = object->m_freePrev = nullptr;
    return object;
}

// Instances made and gone every step (drops, sparks) each take a member table and an index line
// for their first variable: a few emptied tables of the first size, with their entries, and
// lines of one index line are kept for the next ones, as member cells are. Only the main
// thread's releases keep them (the collector's thread hands its cells to a deferred list).
constexpr uint32_t kFirstTableCapacity = 8;
constexpr uint32_t kIndexLine = 16;
constexpr int kKeptCount = 64;
struct KeptStorage {
    MemberTable* tables[kKeptCount];
    RValue** lines[kKeptCount];
    int tableCount = 0, lineCount = 0;
};
KeptStorage s_kept;

MemberTable* NewMemberTable() {
    if (s_kept.tableCount > 0) return s_kept.tables[--s_kept.tableCount];
    return new MemberTable(kFirstTableCapacity);
}
void DropMemberTable(MemberTable* table, bool keep) {
    if (keep && table->Capacity() == kFirstTableCapacity && s_kept.tableCount < kKeptCount) {
        table->Clear();
        s_kept.tables[s_kept.tableCount++] = table;
        return;
    }
    delete table;
}
RValue** NewIndex(uint32_t length) {
    if (length == kIndexLine && s_kept.lineCount > 0) return s_kept.lines[--s_kept.lineCount];
    return static_cast<RValue**>(MemoryManager_Alloc(sizeof(RValue*) * length, __FILE__, __LINE__, false));
}
void DropIndex(RValue** cells, uint32_t length, bool keep) {
    if (!cells) return;
    if (keep && length == kIndexLine && s_kept.lineCount < kKeptCount) {
        s_kept.lines[s_kept.lineCount++] = cells;
        return;
    }
    MemoryManager_Free(cells);
}

void SetBit(uint32_t* bitmap, int32_t bitCount, int32_t slot) {
    if (bitmap && slot >= 0 && slot < bitCount) bitmap[slot >> 5] |= 1u << (slot & 31);
}

bool HoldsObject(const RValue* v) {
    uint32_t kind = RValue_Kind(v);
    return (kind == KIND_OBJECT || kind == KIND_ACCESSOR) && v->obj;
}

void Value_MakeUndefined(RValue* v) {
    RValue_Free(v);
    RValue_InitUndefined(v);
    v->flags = 0;
}

// A value that stays where it is, made undefined. Off the main thread, string and array counts
// are left to the deferred list.
void ReleaseInPlace(RValue* v, GCDeferredList* deferred) {
    const uint32_t kind = RValue_Kind(v);
    if (deferred && (kind == KIND_STRING || kind == KIND_ARRAY)) {
        GCDeferred_AddValue(deferred, v);
        RValue_InitUndefined(v);
        v->flags = 0;
    } else {
        Value_MakeUndefined(v);
    }
}

}  // namespace

// ---- Construction and registration --------------------------------------------------------------

QBObjectBase::QBObjectBase(uint32_t slotCount, uint32_t defaultKind)
    : m_slotCount(slotCount),
      m_slotCapacity(slotCount),
      m_creationStamp(GC_GetCollectionNumber()),
      m_defaultKind(defaultKind) {}

QBObjectBase::~QBObjectBase() {
    // An object deleted directly leaves no entry behind in the collector's tables.
    if (m_flags & OBJECT_FLAG_REMEMBERED) GC_ForgetRemembered(this);
    if (m_registrySlot >= 0 || (m_flags & OBJECT_FLAG_ON_MARK_STACK)) GCRegistry_Release(this);
    ReleaseAll(false, nullptr);
    // Weak references that still watch an object deleted directly must not keep its address.
    for (uint32_t i = 0; i < m_weakRefCount; ++i) m_weakRefs[i]->m_target = nullptr;
    MemoryManager_Free(m_weakRefs);
    m_weakRefs = nullptr;
    m_weakRefCount = 0;
}

void QBObjectBase::Register() {
    m_registrySlot = GCRegistry_Add(this);
    m_generation = GC_GetNewObjectGeneration();
    m_creationStamp = GC_GetCollectionNumber();
    m_flags = OBJECT_FLAG_EXTENSIBLE;
    GCGeneration_Include(m_generation, m_registrySlot);
}

QBObjectBase* QBObjectBase_Alloc(uint32_t slotCount, uint32_t defaultKind, int32_t kind, bool withSlots) {
    QBObjectBase* object = kind >= 0 && kind < OBJECT_KIND_COUNT ? FreeList_PopHead(kind) : nullptr;
    if (object) {
        if (withSlots && object->m_slots && object->m_slotCapacity < slotCount) {
            MemoryManager_ReallocPtr(reinterpret_cast<void**>(&object->m_slots), sizeof(RValue) * slotCount, __FILE__,
                                     __LINE__);
            std::memset(object->m_slots + object->m_slotCapacity, 0,
                        sizeof(RValue) * (slotCount - object->m_slotCapacity));
            object->m_slotCapacity = slotCount;
        }
        object->m_slotCount = slotCount;
        object->m_defaultKind = defaultKind;
        object->m_kind = kind;
        object->m_prototype = nullptr;
        if (defaultKind != KIND_UNDEFINED && object->m_slots)
            for (uint32_t i = 0; i < slotCount; ++i) object->m_slots[i].kind = defaultKind;
    } else {
        object = new QBObjectBase(slotCount, defaultKind);
        object->m_kind = kind;
    }
    if (withSlots && !object->m_slots && slotCount > 0) {
        object->m_slots =
            static_cast<RValue*>(MemoryManager_Alloc(sizeof(RValue) * slotCount, __FILE__, __LINE__, true));
        object->m_slotCapacity = slotCount;
        if (defaultKind != KIND_UNDEFINED)
            for (uint32_t i = 0; i < slotCount; ++i) object->m_slots[i].kind = defaultKind;
    }
    object->Register();
    return object;
}

// ---- Members ---------------------------------------------------------------------------------

RValue* QBObjectBase::GetOwnMemberSlot(int32_t id) {
    if (!m_members) m_members = NewMemberTable();
    if (RValue** found = m_members->Find(id)) return *found;
    RValue* cell = m_kind == OBJECT_KIND_STRUCT || m_layout ? NewStructCell(id) : MemberCell_New();
    cell->i64 = 0;
    cell->flags = 0;
    cell->kind = m_defaultKind;
    m_members->Insert(id, cell);
    IndexFixedCell(id, cell);
    return cell;
}

// The first member of an empty struct starts it on a layout, with a block as large as structs
// that began alike grew; each later one moves it on to the next layout, until a bound of the
// layouts is reached. Past its block, or off a layout, a cell comes from the pool.
RValue* QBObjectBase::NewStructCell(int32_t id) {
    if (m_members->Count() == 0) {
        m_layout = MemberLayout::First(id);
        const uint32_t wanted = m_layout ? std::max(m_layout->Reach(), 4u) : 0;
        if (wanted > m_blockCapacity) {
            MemoryManager_Free(m_block);
            m_block = static_cast<RValue*>(MemoryManager_Alloc(sizeof(RValue) * wanted, __FILE__, __LINE__, false));
            m_blockCapacity = wanted;
        }
    } else if (m_layout) {
        m_layout = m_layout->Next(id);
    }
    if (!m_layout) return MemberCell_New();
    const uint32_t place = m_layout->Count() - 1;
    return place < m_blockCapacity ? &m_block[place] : MemberCell_New();
}

namespace {
uint32_t s_fixedSlotCount = 0;
uint32_t s_placesTaken = 0;
}  // namespace

// Until a game fixes its slots no object has an index, and place 0 of every id finds none.
uint16_t g_FixedPlaces[kFixedPlaceCount] = {};

const RValue QBObjectBase::s_absentCell = {{.i64 = 0}, 0, KIND_UNSET};

// Slots past the count are never indexed; those below it that have no place yet read place 0.
void QBObjectBase_SetFixedSlotCount(uint32_t count) {
    s_fixedSlotCount = std::min(count, kLastPlaceEntry);
    for (uint32_t slot = 0; slot < kFixedPlaceCount; ++slot) {
        uint16_t& place = g_FixedPlaces[slot];
        if (slot < s_fixedSlotCount && place == kUnindexed) place = 0;
        if (slot >= s_fixedSlotCount && place == 0) place = kUnindexed;
    }
}
uint32_t QBObjectBase_FixedSlotCount() { return s_fixedSlotCount; }

// The index covers whole lines of 16 places. An instance's runs from the first line of a place it
// holds to the last: one whose variables took their places together keeps a short index, however
// late those places came, and it may be sparse (it is read every step). A struct's runs from place
// 0 and grows only while it stays dense: structs are made in numbers, and an index of their own
// for a member of a late place cost more to make than the layout's read of it (every level's
// frame was slower with one). A cell left out is still found through the layout or the member
// table (OwnCell looks there for a struct).
void QBObjectBase::IndexFixedCell(int32_t id, RValue* cell) {
    const uint32_t slot = uint32_t(id) - uint32_t(kFirstFixedId);
    if (slot >= s_fixedSlotCount) return;
    if (g_FixedPlaces[slot] == 0) {
        if (s_placesTaken + 1 == kUnindexed) return;  // every place is taken: the member table alone
        g_FixedPlaces[slot] = uint16_t(++s_placesTaken);
    }
    const uint32_t place = g_FixedPlaces[slot];
    const uint32_t oldBase = FixedBase(), oldLength = FixedLength();
    if (place - oldBase >= oldLength) {
        const uint32_t first = m_kind == OBJECT_KIND_INSTANCE ? place & ~15u : 0;
        const uint32_t base = oldLength ? std::min(oldBase, first) : first;
        // The last line stops short of kUnindexed, which no index may hold.
        const uint32_t end = std::min(uint32_t(kUnindexed), std::max(oldBase + oldLength, (place + 16) & ~15u));
        const uint32_t length = end - base;
        if (m_kind != OBJECT_KIND_INSTANCE && length > 16 + 8 * m_members->Count()) return;
        RValue** grown = NewIndex(length);
        std::fill(grown, grown + length, AbsentCell());
        if (oldLength) std::memcpy(grown + (oldBase - base), m_fixedCells, sizeof(RValue*) * oldLength);
        // Members the smaller window left out take their places now: the index holds every own
        // cell of its range, so a read of it needs no second look in the table.
        for (const auto& entry : *m_members) {
            const uint32_t held = FixedPlace(entry.k);
            if (held - base < length && held - oldBase >= oldLength) grown[held - base] = entry.v;
        }
        DropIndex(m_fixedCells, oldLength, true);
        m_fixedCells = grown;
        m_fixedWindow = uint64_t(length) << 32 | base;
    }
    m_fixedCells[place - FixedBase()] = cell;
}

void QBObjectBase::ForgetFixedCells(bool keep) {
    DropIndex(m_fixedCells, FixedLength(), keep);
    m_fixedCells = nullptr;
    m_fixedWindow = 0;
}

void QBObjectBase::RemoveMember(int32_t id) {
    RValue* cell = FindMember(id);
    if (!cell) return;
    RValue_Free(cell);
    RValue_InitUndefined(cell);
    m_members->Delete(id);
    if (const uint32_t at = FixedPlace(id) - FixedBase(); at < FixedLength()) m_fixedCells[at] = AbsentCell();
    // The places after it keep their cells: the struct finds its members in the table alone.
    m_layout = nullptr;
    if (!InBlock(cell)) MemberCell_Recycle(cell);
}

RValue* QBObjectBase::FindMemberInChain(int32_t id) {
    for (QBObjectBase* object = this; object; object = object->m_prototype)
        if (object->m_members)
            if (RValue** found = object->m_members->Find(id)) return *found;
    return nullptr;
}

RValue* QBObjectBase::GetMemberSlot(int32_t id) {
    if (!m_members) m_members = new MemberTable(8);
    RValue* cell = FindMemberInChain(id);
    if (!cell) return GetOwnMemberSlot(id);
    if (RValue_Kind(cell) == KIND_OBJECT && cell->obj && cell->obj->m_kind == OBJECT_KIND_PROPERTY) {
        RValue* value = Nursery_NewValue();
        RValue_GetIndexed(value, cell, this, ARRAY_INDEX_NONE, false, false);
        return value;
    }
    return cell;
}

RValue* QBObjectBase::GetVariableSlot(int32_t id) {
    // An id beyond the slot array is a member, not a write past its end.
    if (m_slots && id >= 0 && static_cast<uint32_t>(id) < m_slotCount) return &m_slots[id];
    return GetOwnMemberSlot(id);
}

RValue* QBObjectBase::FindMember(int32_t id) {
    if (RValue* cell = FixedCell(id)) return cell;
    if (m_layout) {
        RValue* cell = LaidOutCell(id);
        return cell == AbsentCell() ? nullptr : cell;
    }
    if (!m_members) return nullptr;
    RValue** found = m_members->Find(id);
    return found ? *found : nullptr;
}

bool QBObjectBase::HasMember(const char* name) {
    if (!m_members) return false;
    int32_t id = Code_Variable_Lookup(name);
    if (id < 0) return false;
    RValue* cell = FindMember(id);
    return cell && RValue_Kind(cell) != KIND_UNSET;
}

RValue* QBObjectBase_GetMemberByName(QBObjectBase* object, const char* name) {
    return object->GetVariableSlot(Code_Variable_FindSlotByName(object, name));
}

RValue* QBObjectBase_FindMemberByName(QBObjectBase* object, const char* name) {
    int32_t id = Code_Variable_Lookup(name);
    return id < 0 ? nullptr : object->GetVariableSlot(id);
}

RValue* QBObjectBase::AddMemberCell(const char* name) {
    if (!(m_flags & OBJECT_FLAG_EXTENSIBLE)) return nullptr;
    RValue* cell = GetVariableSlot(Code_Variable_FindSlotByName(this, name));
    Value_MakeUndefined(cell);
    return cell;
}

void QBObjectBase::AddString(const char* name, const char* text, uint32_t attributes) {
    if (RValue* cell = AddMemberCell(name)) {
        RValue_SetString(cell, text);
        cell->flags = attributes;
    }
}

void QBObjectBase::AddValue(const char* name, const RValue* value, uint32_t attributes) {
    if (RValue* cell = AddMemberCell(name)) {
        GC_PushOwnerStack(this);
        RValue_Copy(cell, value);
        GC_PopOwnerStack(1);
        cell->flags = attributes;
    }
}

void QBObjectBase::AddInt(const char* name, int64_t n, uint32_t attributes) {
    AddReal(name, static_cast<double>(n), attributes);
}

void QBObjectBase::AddReal(const char* name, double d, uint32_t attributes) {
    if (RValue* cell = AddMemberCell(name)) {
        RValue_InitReal(cell, d);
        cell->flags = attributes;
    }
}

void QBObjectBase::AddObject(const char* name, QBObjectBase* object, uint32_t attributes) {
    if (RValue* cell = AddMemberCell(name)) {
        RValue_InitObject(cell, object);
        cell->flags = attributes;
        GC_WriteBarrier(this, object);
    }
}

void QBObjectBase::AddPtr(const char* name, void* p, uint32_t attributes) {
    if (RValue* cell = AddMemberCell(name)) {
        cell->ptr = p;
        cell->kind = KIND_PTR;
        cell->flags = attributes;
    }
}

void QBObjectBase::AddInt64(const char* name, int64_t n, uint32_t attributes) {
    if (RValue* cell = AddMemberCell(name)) {
        RValue_InitInt64(cell, n);
        cell->flags = attributes;
    }
}

void QBObjectBase::AddBool(const char* name, bool b, uint32_t attributes) {
    if (RValue* cell = AddMemberCell(name)) {
        RValue_InitBool(cell, b);
        cell->flags = attributes;
    }
}

void QBObjectBase::AddWeakRef(CWeakRef* weakRef) {
    MemoryManager_ReallocPtr(reinterpret_cast<void**>(&m_weakRefs), sizeof(CWeakRef*) * (m_weakRefCount + 1), __FILE__,
                             __LINE__);
    m_weakRefs[m_weakRefCount++] = weakRef;
    GC_WriteBarrier(this, weakRef);
}

void QBObjectBase::SetPrototype(QBObjectBase* prototype) {
    m_prototype = prototype;
    GC_WriteBarrier(this, prototype);
}

// ---- Marking -----------------------------------------------------------------------------------

bool QBObjectBase::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!GC_MarkBegin(this)) return false;
    m_flags &= ~OBJECT_FLAG_DISPOSED;
    SetBit(bitmap, bitCount, m_registrySlot);
    GC_QueueMark(m_prototype, false);
    if (m_members) {
        // Each cell lies apart from the others: all are asked for before the first is read.
        for (auto& entry : *m_members) __builtin_prefetch(entry.v);
        for (auto& entry : *m_members) RValue_GCMark(entry.v);
    }
    if (m_slots)
        for (uint32_t i = 0; i < m_slotCount; ++i) RValue_GCMark(&m_slots[i]);
    for (uint32_t i = 0; i < m_weakRefCount; ++i) GC_QueueMark(m_weakRefs[i], false);
    return true;
}

bool QBObjectBase::MarkSelf(uint32_t* bitmap, int32_t bitCount) {
    uint32_t collection = GC_GetCollectionNumber();
    if (m_markStamp >= collection) return false;
    m_markStamp = collection;
    SetBit(bitmap, bitCount, m_registrySlot);
    return true;
}

void QBObjectBase::MarkChildren(uint32_t* bitmap, int32_t bitCount) {
    if (m_prototype) m_prototype->MarkSelf(bitmap, bitCount);
    if (m_members)
        for (auto& entry : *m_members)
            if (HoldsObject(entry.v)) entry.v->obj->MarkSelf(bitmap, bitCount);
    if (m_slots)
        for (uint32_t i = 0; i < m_slotCount; ++i)
            if (HoldsObject(&m_slots[i])) m_slots[i].obj->MarkSelf(bitmap, bitCount);
}

// ---- Release -------------------------------------------------------------------------------------

void QBObjectBase::ReleaseAll(bool keepTable, GCDeferredList* deferred) {
    if (m_slots) {
        for (uint32_t i = 0; i < m_slotCount; ++i) ReleaseInPlace(&m_slots[i], deferred);
        MemoryManager_Free(m_slots);
        m_slots = nullptr;
    }
    m_slotCount = m_slotCapacity = 0;
    ForgetFixedCells(!deferred);
    if (m_members) {
        for (auto& entry : *m_members) {
            RValue* cell = entry.v;
            uint32_t kind = RValue_Kind(cell);
            if (InBlock(cell)) {
                ReleaseInPlace(cell, deferred);  // a cell of the block stays with it, as a slot does
                continue;
            }
            if (deferred && (kind == KIND_STRING || kind == KIND_ARRAY)) {
                GCDeferred_AddCell(deferred, cell, true);
                continue;
            }
            Value_MakeUndefined(cell);
            if (deferred)
                GCDeferred_AddCell(deferred, cell, false);
            else
                MemberCell_Recycle(cell);
        }
        if (!keepTable || m_members->Capacity() >= 9) {
            DropMemberTable(m_members, !deferred);
            m_members = nullptr;
        } else {
            m_members->Init(static_cast<int>(m_members->Capacity()));
        }
    }
    m_layout = nullptr;
    // A recycled struct that keeps its table keeps its block for the next one made alike.
    if (!keepTable || !m_members) {
        MemoryManager_Free(m_block);
        m_block = nullptr;
        m_blockCapacity = 0;
    }
    m_prototype = nullptr;
}

void QBObjectBase::Free(bool keepTable) {
    FreeResources();
    ReleaseMembers(keepTable, nullptr);
}

void QBObjectBase::ReleaseMembers(bool keepTable, GCDeferredList* deferred) { ReleaseAll(keepTable, deferred); }

void QBObjectBase::FreeResources() {
    for (uint32_t i = 0; i < m_weakRefCount; ++i) m_weakRefs[i]->m_target = nullptr;
    MemoryManager_Free(m_weakRefs);
    m_weakRefs = nullptr;
    m_weakRefCount = 0;
}

int32_t Code_DisposeHookId() {
    static constexpr char kHook[] = "@@Dispose@@";
    static int32_t s_id = -1;
    if (s_id < 0 || std::strcmp(Code_Variable_GetName(nullptr, s_id), kHook) != 0) s_id = Code_Variable_Lookup(kHook);
    return s_id;
}

RValue* QBObjectBase::GetDisposeMethod() { return DisposeMethodAt(Code_DisposeHookId()); }

RValue* QBObjectBase::DisposeMethodAt(int32_t id) {
    if (id < 0) return nullptr;
    RValue* cell = m_slots && static_cast<uint32_t>(id) < m_slotCount ? &m_slots[id] : FindMember(id);
    if (!cell || RValue_Kind(cell) != KIND_OBJECT || !Shell_IsGameRunning()) return nullptr;
    return cell;
}

RValue* QBObjectBase_FindDisposeMember(QBObjectBase* object, int32_t disposeId) {
    if (disposeId < 0 || object->m_kind != OBJECT_KIND_STRUCT || object->m_slots) return nullptr;
    RValue* method = object->FindMemberInChain(disposeId);
    if (!method || RValue_Kind(method) != KIND_OBJECT || !method->obj || !QBObjectBase_IsMethod(method->obj))
        return nullptr;
    return method;
}

void QBObjectBase_FreeObject(QBObjectBase* object, bool keepTable) {
    if (object->m_kind == OBJECT_KIND_METHOD) {
        GCRegistry_Release(object);
        object->FreeResources();
        delete object;
        return;
    }
    GCRegistry_Release(object);
    object->m_registrySlot = -1;
    object->m_generation = 0;
    if (RValue* method = QBObjectBase_FindDisposeMember(object, Code_Variable_Lookup("dispose"))) {
        RValue result;
        RValue_InitUndefined(&result);
        result.flags = 0;
        Method_CallOnSelfIfMethod(object, &result, method, 0, nullptr);
        RValue_Free(&result);
    }
    object->m_className = nullptr;
    object->m_prototype = nullptr;
    object->m_flags = OBJECT_FLAG_EXTENSIBLE;
    if (IsRecycledKind(object->m_kind)) {
        object->Free(keepTable);
        FreeList_PushHead(object);
        return;
    }
    // A plain object of another kind stays after its Free: nothing else deletes it.
    bool plain = typeid(*object) == typeid(QBObjectBase);
    object->Free(keepTable);
    if (plain) delete object;
}

// ---- Recycled objects ------------------------------------------------------------------------------

void QBObjectBase_FreePools() {
    QBObjectBase_MergeThreadPools();
    for (int32_t kind = 0; kind < OBJECT_KIND_COUNT; ++kind)
        while (QBObjectBase* object = FreeList_PopHead(kind)) delete object;
}

void QBObjectBase_TrimPools(bool (*timeLeft)(void* user), void* user) {
    int deleted = 0;
    for (int32_t kind = 0; kind < OBJECT_KIND_COUNT; ++kind) {
        while (s_freeLists.heads[kind]) {
            delete FreeList_PopHead(kind);
            if (++deleted % 8 == 0 && !timeLeft(user)) return;
        }
    }
}

void QBObjectBase_ReleaseOnThread(QBObjectBase* object, GCDeferredList* deferred) {
    int32_t kind = object->m_kind;
    bool recycled = IsRecycledKind(kind);
    bool plain = typeid(*object) == typeid(QBObjectBase);
    object->ReleaseMembers(false, deferred);  // deletes every kind that deletes itself
    if (recycled) {
        object->m_className = nullptr;
        object->m_flags = OBJECT_FLAG_EXTENSIBLE;
        object->m_generation = 0;
        object->m_freePrev = nullptr;
        object->m_freeNext = s_threadFreeLists.heads[kind];
        if (!object->m_freeNext) s_threadFreeLists.tails[kind] = object;
        s_threadFreeLists.heads[kind] = object;
        s_threadFreeLists.filled = true;
    } else if (plain) {
        delete object;
    }
}

void QBObjectBase_MergeThreadPools() {
    if (!s_threadFreeLists.filled) return;
    s_threadFreeLists.filled = false;
    for (int32_t kind = 0; kind < OBJECT_KIND_COUNT; ++kind) {
        QBObjectBase* head = s_threadFreeLists.heads[kind];
        QBObjectBase* tail = s_threadFreeLists.tails[kind];
        if (!head) continue;
        tail->m_freeNext = s_freeLists.heads[kind];
        if (s_freeLists.heads[kind]) s_freeLists.heads[kind]->m_freePrev = tail;
        s_freeLists.heads[kind] = head;
        s_threadFreeLists.heads[kind] = s_threadFreeLists.tails[kind] = nullptr;
    }
}

int32_t QBObjectBase_PoolCount(int32_t kind) {
    int32_t n = 0;
    for (QBObjectBase* o = s_freeLists.heads[kind]; o; o = o->m_freeNext) ++n;
    return n;
}

// ---- Engine classes --------------------------------------------------------------------------------

namespace {
// Every holder a class prototype was stored in: the prototypes go with the collector's roots.
std::vector<QBObjectBase**> s_builtinClassHolders;
}  // namespace

void QBObjectBase::InitBuiltinClass(QBObjectBase** holder, const char* className, const char* prototypeClassName,
                                    const PropertyEntry* properties, int count) {
    m_flags |= OBJECT_FLAG_EXTENSIBLE;
    m_deleteProperty = JS_DeleteProperty;
    m_defineProperty = JS_DefineOwnProperty;
    m_className = className;
    m_getOwnProperty = JS_DefaultGetOwnProperty;
    if (!holder) return;
    if (!*holder) {
        ObjectPrototype_Get();
        QBObjectBase* prototype = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_PROTOTYPE, false);
        prototype->SetPrototype(g_ObjectPrototype);
        prototype->m_className = prototypeClassName;
        prototype->m_getOwnProperty = JS_DefaultGetOwnProperty;
        for (int i = 0; i < count; ++i) {
            int32_t id = Variable_BuiltIn_Find(properties[i].name);
            if (id < 0) id = Code_Variable_FindSlotByName(prototype, properties[i].name);
            RValue* cell = prototype->GetVariableSlot(id);
            Value_MakeUndefined(cell);
            QBObjectBase* property = PropertyObject_Create(nullptr, properties[i].getter, properties[i].setter);
            RValue_InitObject(cell, property);
            GC_WriteBarrier(prototype, property);
        }
        GCRoots_Add(prototype);
        *holder = prototype;
        s_builtinClassHolders.push_back(holder);
    }
    SetPrototype(*holder);
}

void BuiltinClass_ForgetPrototypes() {
    for (QBObjectBase** holder : s_builtinClassHolders) *holder = nullptr;
    s_builtinClassHolders.clear();
}

GCArrayThing::GCArrayThing() {
    m_kind = OBJECT_KIND_ARRAY_HOLDER;
    m_array = static_cast<RValueArray*>(MemoryManager_Alloc(sizeof(RValueArray), __FILE__, __LINE__, true));
    m_array->holder = this;
    Register();
}

GCArrayThing::~GCArrayThing() {
    if (!m_array) return;
    for (int32_t i = 0; i < m_array->length; ++i) RValue_Free(&m_array->items[i]);
    MemoryManager_Free(m_array->items);
    MemoryManager_Free(m_array);
    m_array = nullptr;
}

bool GCArrayThing::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QBObjectBase::Mark(bitmap, bitCount)) return false;
    // Marking changes no array: the items and length are read once, not again after every queued
    // reference.
    const RValue* items = m_array->items;
    const int32_t length = m_array->length;
    for (int32_t i = 0; i < length; ++i) RValue_GCMark(&items[i]);
    return true;
}

void GCArrayThing::Free(bool keepTable) { ReleaseMembers(keepTable, nullptr); }

void GCArrayThing::ReleaseMembers(bool keepTable, GCDeferredList* deferred) {
    ReleaseAll(keepTable, deferred);
    for (int32_t i = 0; i < m_array->length; ++i) {
        RValue* element = &m_array->items[i];
        uint32_t kind = RValue_Kind(element);
        if (deferred && (kind == KIND_STRING || kind == KIND_ARRAY))
            GCDeferred_AddValue(deferred, element);  // the reference moves to the list
        else
            RValue_Free(element);
        RValue_InitUndefined(element);
        element->flags = 0;
    }
    m_array->length = 0;
    Array_Settle(m_array);
    if (deferred)
        GCDeferred_AddArrayHolder(deferred, this);
    else
        delete this;
}

GCObjectContainer::GCObjectContainer() : m_set(new ObjectSet(8)) {
    m_kind = OBJECT_KIND_CONTAINER;
    Register();
}

GCObjectContainer::~GCObjectContainer() {
    delete m_set;
    m_set = nullptr;
}

bool GCObjectContainer::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QBObjectBase::Mark(bitmap, bitCount)) return false;
    for (auto& entry : *m_set) GC_QueueMark(entry.k, false);
    return true;
}


void QBDeletedWhenFreed::Free(bool keepTable) {
    FreeResources();
    ReleaseAll(keepTable, nullptr);
    delete this;
}

void QBDeletedWhenFreed::ReleaseMembers(bool keepTable, GCDeferredList* deferred) {
    ReleaseAll(keepTable, deferred);
    delete this;
}

CScriptRef::CScriptRef() {
    m_kind = OBJECT_KIND_METHOD;
    RValue_InitUndefined(&m_callable);
    m_callable.flags = 0;
    RValue_InitUndefined(&m_boundSelf);
    m_boundSelf.flags = 0;
    Register();
}

CScriptRef::~CScriptRef() {
    RValue_Free(&m_callable);
    RValue_Free(&m_boundSelf);
}

bool CScriptRef::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QBObjectBase::Mark(bitmap, bitCount)) return false;
    RValue_GCMark(&m_callable);
    RValue_GCMark(&m_boundSelf);
    GC_QueueMark(m_static, false);
    return true;
}


CWeakRef::CWeakRef() : m_target(nullptr) {
    m_kind = OBJECT_KIND_WEAK_REF;
    Register();
    JS_MakeStruct(this);
    m_className = "WeakRef";
    if (m_flags & OBJECT_FLAG_EXTENSIBLE) AddObject("ref", PropertyObject_Create(this, WeakRef_Get, nullptr));
}


void CWeakRef::SetTarget(QBObjectBase* object) {
    if (m_target && m_target != object) {
        QBObjectBase* old = m_target;
        for (uint32_t i = 0; i < old->m_weakRefCount; ++i) {
            if (old->m_weakRefs[i] == this) {
                old->m_weakRefs[i] = old->m_weakRefs[--old->m_weakRefCount];
                break;
            }
        }
    }
    m_target = object;
}

CWeakRef::~CWeakRef() { SetTarget(nullptr); }

QBObjectBase* CWeakRef::Target() const { return m_target && !GC_IsCondemned(m_target) ? m_target : nullptr; }

void CWeakRef::FreeResources() {
    if (m_target) {
        SetTarget(nullptr);
    }
    QBObjectBase::FreeResources();
}

void WeakRef_Get(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    int64_t index = argc > 0 ? RValue_ToInt64(args[0]) : PROPERTY_NO_INDEX;
    if (index != PROPERTY_NO_INDEX) {
        Error_Report("trying to index a property which is not an array");
        return;
    }
    QBObjectBase* target = self && self->m_kind == OBJECT_KIND_WEAK_REF ? static_cast<CWeakRef*>(self)->Target() : nullptr;
    RValue_Free(result);
    if (target)
        RValue_InitObject(result, target);
    else
        RValue_InitUndefined(result);
    result->flags = 0;
}

// ---- Member cells and scratch values ---------------------------------------------------------------

RValue* MemberCell_New() { return static_cast<RValue*>(MemberCell_Alloc()); }
void MemberCell_Recycle(RValue* cell) { MemberCell_Free(cell, nullptr); }

// A ring rather than the frame nursery: a getter's result may hold a string reference, which
// the ring drops when it comes round and the nursery would never drop.
RValue* Nursery_NewValue() {
    static RValue ring[64] = {};
    static int next = 0;
    RValue* value = &ring[next];
    next = (next + 1) % 64;
    Value_MakeUndefined(value);
    return value;
}
