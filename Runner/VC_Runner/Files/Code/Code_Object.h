// The garbage-collected object of the script runtime: variables in a slot array or a member
// table, a prototype chain, weak references, the collector's bookkeeping, recycling by kind,
// and the holders (arrays, object sets) and weak references built on it.
#pragma once

#include "Code_Array.h"
#include "Code_Main.h"
#include "Code_MemberLayout.h"
#include "Code_Variable.h"
#include "Hash.h"

struct CWeakRef;
struct GCDeferredList;

enum ObjectKind : int32_t {
    OBJECT_KIND_STRUCT = 0,
    OBJECT_KIND_INSTANCE = 1,
    OBJECT_KIND_BUILTIN = 2,
    OBJECT_KIND_METHOD = 3,
    OBJECT_KIND_PROPERTY = 4,
    OBJECT_KIND_ARRAY_HOLDER = 5,
    OBJECT_KIND_WEAK_REF = 6,
    OBJECT_KIND_CONTAINER = 7,
    OBJECT_KIND_PROTOTYPE = 29,
    OBJECT_KIND_COUNT = 30,
};

enum ObjectFlags : uint32_t {
    OBJECT_FLAG_EXTENSIBLE = 0x1,  // accepts new members
    OBJECT_FLAG_DISPOSED = 0x2,    // its dispose method has run
    OBJECT_FLAG_CONSTRUCTOR = 0x4,  // a method that may be the target of new
    OBJECT_FLAG_ON_MARK_STACK = 0x10,
    OBJECT_FLAG_REMEMBERED = 0x20,
};

// Member attribute bits in a value's flags.
enum MemberAttributes : uint32_t {
    MEMBER_ENUMERABLE = 1,
    MEMBER_CONFIGURABLE = 2,
    MEMBER_WRITABLE = 4,
};

// The index a getter receives when the whole value is read.
constexpr int64_t PROPERTY_NO_INDEX = -0x80000000LL;

using MemberTable = CHashMap<int32_t, RValue*, CHashIdKey>;
using ObjectSet = CHashMap<QBObjectBase*, QBObjectBase*>;

using GetOwnPropertyFn = void (*)(QBObjectBase* object, RValue* out, const char* name);
using DeletePropertyFn = void (*)(QBObjectBase* object, RValue* out, const char* name, bool strict);
using DefinePropertyFn = int (*)(QBObjectBase* object, const char* name, RValue* descriptor, bool throwing);

struct CInstanceBase {
    virtual ~CInstanceBase() = default;
    virtual RValue* GetMemberSlot(int32_t) { return nullptr; }
    virtual RValue* GetOwnMemberSlot(int32_t) { return nullptr; }

    RValue* m_slots = nullptr;  // indexed by variable id, or null
};

// Where each fixed slot's cell sits in the objects' indexes of fixed cells. Slots take places in
// the order their first cells are made, not by id: the few variables an object's create event
// makes together then share a line or two of its index, where their ids, in the order the
// compiled code names them, would each take a line of its own. An index covers a window of
// places: an instance's from the first line it holds to the last, so that one whose variables took
// late places keeps a short index all the same. A fixed slot no cell has been made for yet has
// place 0, which no index holds a cell at. kUnindexed: an id past the fixed ones, never in an index. Places hold
// for the whole process, whichever game is loaded.
inline constexpr uint32_t kFixedPlaceCount = 1u << 16;
inline constexpr uint16_t kUnindexed = 0xFFFF;
inline constexpr uint32_t kLastPlaceEntry = kFixedPlaceCount - 1;
extern uint16_t g_FixedPlaces[kFixedPlaceCount];

struct QBObjectBase : CInstanceBase {
    explicit QBObjectBase(uint32_t slotCount = 0, uint32_t defaultKind = KIND_UNSET);
    ~QBObjectBase() override;
    QBObjectBase(const QBObjectBase&) = delete;
    QBObjectBase& operator=(const QBObjectBase&) = delete;

    // The ten operations, in this order after the destructor.
    RValue* GetMemberSlot(int32_t id) override;     // through the prototype chain, for reading
    RValue* GetOwnMemberSlot(int32_t id) override;  // own cell, added when absent
    virtual bool Mark(uint32_t* bitmap, int32_t bitCount);
    virtual bool MarkSelf(uint32_t* bitmap, int32_t bitCount);
    virtual void MarkChildren(uint32_t* bitmap, int32_t bitCount);
    virtual void Free(bool keepTable);
    virtual void ReleaseMembers(bool keepTable, GCDeferredList* deferred);
    virtual void FreeResources();
    virtual RValue* GetDisposeMethod();
    // The same for the hook's id as Code_DisposeHookId gave it (a collection asks it once).
    RValue* DisposeMethodAt(int32_t hookId);

    RValue* GetVariableSlot(int32_t id);
    RValue* GetOrAddMember(int32_t id) { return GetOwnMemberSlot(id); }
    RValue* FindMember(int32_t id);  // own table only, never creates it
    // The cell at a fixed slot (id - 100000) of a variable whose id was given when the game
    // loaded, found without hashing: the object's own cell, or else the shared absent cell,
    // which is unset and must never be written. A read that takes only set cells needs no
    // test for a missing one. The member table stays the one owner of every own cell.
    RValue* FixedSlot(int32_t id) const {
        const uint32_t at = FixedPlace(id) - FixedBase();
        return at < FixedLength() ? m_fixedCells[at] : AbsentCell();
    }
    // The same for the direct paths of variable access, which serve structs too: a struct
    // indexes only a dense run of its slots (see IndexFixedCell), and its other own cells are
    // found through its layout or its member table. An instance indexes every fixed slot it holds.
    RValue* OwnCell(int32_t id) const {
        const uint32_t at = FixedPlace(id) - FixedBase();
        if (at < FixedLength()) [[likely]] return m_fixedCells[at];
        return m_kind == OBJECT_KIND_INSTANCE ? AbsentCell() : LaidOutCell(id);
    }
    // Where a fixed slot's cell sits in every object's index (see g_FixedPlaces); past every
    // index for an id that is no fixed one. An id past the table reads its last entry, which no
    // slot is given (kUnindexed): a clamp, not a branch.
    static uint32_t FixedPlace(int32_t id) {
        const uint32_t slot = uint32_t(id) - uint32_t(kFirstFixedId);
        return g_FixedPlaces[slot < kLastPlaceEntry ? slot : kLastPlaceEntry];
    }
    // The own cell at a fixed slot; null when the object has no such cell yet or the id is not
    // a fixed one.
    RValue* FixedCell(int32_t id) const {
        RValue* cell = FixedSlot(id);
        return cell == AbsentCell() ? nullptr : cell;
    }
    static RValue* AbsentCell() { return const_cast<RValue*>(&s_absentCell); }
    // The index's window: its first place and how many it holds (none: no index).
    uint32_t FixedBase() const { return uint32_t(m_fixedWindow); }
    uint32_t FixedLength() const { return uint32_t(m_fixedWindow >> 32); }
    // Drops the own member of an id (its cell goes back to the pool).
    void RemoveMember(int32_t id);
    RValue* FindMemberInChain(int32_t id);  // own table, then the prototypes'; never creates
    bool HasMember(const char* name);

    // Engine code building structs; each does nothing unless the object accepts members.
    void AddString(const char* name, const char* text, uint32_t attributes = 7);
    void AddValue(const char* name, const RValue* value, uint32_t attributes = 7);
    void AddInt(const char* name, int64_t n, uint32_t attributes = 7);
    void AddReal(const char* name, double d, uint32_t attributes = 7);
    void AddObject(const char* name, QBObjectBase* object, uint32_t attributes = 7);
    void AddPtr(const char* name, void* p, uint32_t attributes = 7);
    void AddInt64(const char* name, int64_t n, uint32_t attributes = 7);
    void AddBool(const char* name, bool b, uint32_t attributes = 7);

    void AddWeakRef(CWeakRef* weakRef);
    void SetPrototype(QBObjectBase* prototype);

    struct PropertyEntry {
        const char* name;
        PropertyFunction getter;
        PropertyFunction setter;
    };
    // Makes an engine object script-visible; *holder keeps the class's shared prototype.
    // Its properties live in the prototype, so reads and writes of those names call the getter or
    // setter with the object as self (getter: args[0] the index; setter: args[0] the value,
    // args[1] the index; PROPERTY_NO_INDEX for the whole value).
    void InitBuiltinClass(QBObjectBase** holder, const char* className, const char* prototypeClassName,
                          const PropertyEntry* properties, int count);

    QBObjectBase* m_freeNext = nullptr;
    QBObjectBase* m_freePrev = nullptr;
    QBObjectBase* m_prototype = nullptr;
    const char* m_className = nullptr;
    GetOwnPropertyFn m_getOwnProperty = nullptr;
    DeletePropertyFn m_deleteProperty = nullptr;
    DefinePropertyFn m_defineProperty = nullptr;
    CWeakRef** m_weakRefs = nullptr;
    uint32_t m_weakRefCount = 0;
    uint32_t m_slotCount;
    uint32_t m_flags = OBJECT_FLAG_EXTENSIBLE;
    uint32_t m_slotCapacity;
    uint32_t m_markStamp = 0;
    int32_t m_generation = 0;
    uint32_t m_creationStamp;
    int32_t m_registrySlot = -1;
    uint32_t m_defaultKind;
    uint32_t m_blockCapacity = 0;
    RValue* m_block = nullptr;  // a struct's cells of its layout's first m_blockCapacity places
    // Last, so that they share a cache line with the first fields of a derived object: an
    // instance's per-frame passes read them with its position and state.
    MemberTable* m_members = nullptr;
    // A struct's members in the order it added them, while that order has a layout: the cells of
    // the first m_blockCapacity places are in m_block, the later ones from the cell pool. The
    // member table holds every cell all the same (it alone is walked: enumeration, marking,
    // freeing, copies); a struct that removes a member leaves its layout until it is empty again.
    MemberLayout* m_layout = nullptr;
    // Place FixedBase() + i -> own cell or the absent cell at i, for the ids fixed at load. The
    // window's base and length are one word: a read by slot takes both in one load.
    RValue** m_fixedCells = nullptr;
    uint64_t m_fixedWindow = 0;
    int32_t m_kind = OBJECT_KIND_STRUCT;

    // Registry slot, generation, creation stamp and flags of a newly made object.
    void Register();

    static constexpr int32_t kFirstFixedId = 100000;

protected:
    // Releases slots and members; cells go to the deferred list or the recycle list.
    void ReleaseAll(bool keepTable, GCDeferredList* deferred);
    RValue* AddMemberCell(const char* name);

private:
    void IndexFixedCell(int32_t id, RValue* cell);
    // Its storage kept for the next object's index where keep is set (the main thread's release).
    void ForgetFixedCells(bool keep);
    // The cell for a member a struct adds: its place in the block while its layout lasts.
    RValue* NewStructCell(int32_t id);
    bool InBlock(const RValue* cell) const { return cell >= m_block && cell < m_block + m_blockCapacity; }
    // The own cell through the layout, or else the member table; the absent cell when neither has it.
    RValue* LaidOutCell(int32_t id) const {
        if (m_layout) {
            const int32_t place = m_layout->Place(id);
            if (place < 0) return AbsentCell();  // the layout names every member
            if (uint32_t(place) < m_blockCapacity) return &m_block[place];
        }
        return TableCell(id);
    }
    // The own cell of the member table, or the absent cell.
    RValue* TableCell(int32_t id) const {
        if (!m_members) return AbsentCell();
        RValue** found = m_members->Find(id);
        return found ? *found : AbsentCell();
    }

    static const RValue s_absentCell;  // read-only storage: a write through it faults at once
};

// Holds one array record for the collector; the record is made and freed with it.
struct GCArrayThing : QBObjectBase {
    GCArrayThing();
    ~GCArrayThing() override;
    bool Mark(uint32_t* bitmap, int32_t bitCount) override;
    void Free(bool keepTable) override;
    void ReleaseMembers(bool keepTable, GCDeferredList* deferred) override;

    RValueArray* m_array;
};

// Objects that are deleted as soon as they are freed, never recycled.
struct QBDeletedWhenFreed : QBObjectBase {
    void Free(bool keepTable) override;
    void ReleaseMembers(bool keepTable, GCDeferredList* deferred) override;
};

// Keeps a set of objects alive.
struct GCObjectContainer : QBDeletedWhenFreed {
    GCObjectContainer();
    ~GCObjectContainer() override;
    bool Mark(uint32_t* bitmap, int32_t bitCount) override;

    ObjectSet* m_set;
};

// A method value; calling it belongs to the method machinery.
struct CScriptRef : QBDeletedWhenFreed {
    CScriptRef();
    ~CScriptRef() override;
    bool Mark(uint32_t* bitmap, int32_t bitCount) override;

    void* m_script = nullptr;  // byte-code script, null for compiled and native functions
    void (*m_native)(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) = nullptr;
    RValue* (*m_compiled)(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, RValue** args) = nullptr;
    RValue m_callable;
    RValue m_boundSelf;
    QBObjectBase* m_static = nullptr;
    int (*m_hasInstance)(QBObjectBase* function, const RValue* value) = nullptr;
    void (*m_construct)(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) = nullptr;
};

// A reference that does not keep its target alive; "ref" reads the target or undefined.
struct CWeakRef : QBDeletedWhenFreed {
    CWeakRef();
    ~CWeakRef() override;
    void FreeResources() override;
    // Points at object; leaves the new target's weak list to the caller (AddWeakRef).
    void SetTarget(QBObjectBase* object);
    // What a read of the reference sees: null once the target is freed or condemned by a
    // pending sweep.
    QBObjectBase* Target() const;

    QBObjectBase* m_target;
};

inline bool QBObjectBase_IsMethod(const QBObjectBase* object) { return object->m_kind == OBJECT_KIND_METHOD; }
// A value that reads and writes through a property object's getter and setter.
inline bool RValue_IsPropertyObject(const RValue* v) {
    uint32_t kind = RValue_Kind(v);
    return (kind == KIND_OBJECT || kind == KIND_ACCESSOR) && v->obj && v->obj->m_kind == OBJECT_KIND_PROPERTY;
}

// An object of a kind, recycled from that kind's free list when one waits there.
QBObjectBase* QBObjectBase_Alloc(uint32_t slotCount, uint32_t defaultKind, int32_t kind, bool withSlots);
RValue* QBObjectBase_GetMemberByName(QBObjectBase* object, const char* name);
RValue* QBObjectBase_FindMemberByName(QBObjectBase* object, const char* name);
// The main thread's release of an unreachable object: recycles kinds 0, 2 and 4, deletes the rest.
void QBObjectBase_FreeObject(QBObjectBase* object, bool keepTable);
// The callable "dispose" member (through the prototype chain) of a plain struct without a slot
// array, which is called when the struct is freed; null for other objects. disposeId is the
// variable id of "dispose" (negative: none).
RValue* QBObjectBase_FindDisposeMember(QBObjectBase* object, int32_t disposeId);
// The id of the dispose hook's name ("@@Dispose@@"), -1 when the game has none; looked up again
// once the name tables were rebuilt (another game's data gives its names other ids).
int32_t Code_DisposeHookId();
// Clears every holder InitBuiltinClass filled; the collector's roots that kept those prototypes
// are going away, so the next object of a class makes its prototype again.
void BuiltinClass_ForgetPrototypes();
// Deletes every recycled object.
void QBObjectBase_FreePools();
// Deletes recycled objects kind by kind while timeLeft answers true (asked after every 8).
void QBObjectBase_TrimPools(bool (*timeLeft)(void* user), void* user);
// The collector thread's release of a swept object: members to the deferred list, then kinds
// 0, 2 and 4 onto the thread's free lists, which the main thread merges.
void QBObjectBase_ReleaseOnThread(QBObjectBase* object, GCDeferredList* deferred);
void QBObjectBase_MergeThreadPools();
// Objects waiting on the main thread's free list of a kind.
int32_t QBObjectBase_PoolCount(int32_t kind);

// The getter of a weak reference's "ref".
void WeakRef_Get(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, RValue** args);

// Member cells: 16-byte values from the member-cell pool.
RValue* MemberCell_New();
void MemberCell_Recycle(RValue* cell);
// A 16-byte scratch value for a getter's result, valid until 64 more have been taken.
RValue* Nursery_NewValue();

// How many user variable ids the game's compiled code fixed when it loaded: members with those
// ids are reached by slot, every later id through the member table alone.
void QBObjectBase_SetFixedSlotCount(uint32_t count);
uint32_t QBObjectBase_FixedSlotCount();

// The common read of a user variable by its slot on an object (never null): a set value without
// references into a value without one; anything else (no own cell yet, an unset one, a string,
// array or accessor) takes the full read.
inline bool Variable_GetBySlot(QBObjectBase* object, int32_t id, RValue* out) {
    const RValue* cell = object->OwnCell(id);
    // The cell's kind first, then the out's, each a test of its own: in one branch, the cell's
    // test waited on the out's, which is read back from the last store into it. An unset out
    // has nothing to release either, but takes the full read: the two tests share one mask.
#if defined(__SSE2__) && defined(__x86_64__)
    // A number without flags, the common cell, is written as its number and a zero word for
    // flags and kind: that store has its data at once, so the next read's test of the out
    // (the same eight bytes) does not wait for this cell's chain of loads. The out's word is
    // read alone for that: sixteen bytes could not be served from the two stores.
    __m128i bits;
    const uint64_t tag = RValue_TagOfWhole(cell, &bits);
    if (tag == 0) [[likely]] {
        if (RValue_KindSetWithoutRef(uint32_t(RValue_TagOf(out) >> 32))) [[likely]] {
            RValue_StoreNumberWithoutFlags(out, bits);
            return true;
        }
    } else if (RValue_KindSetWithoutRef(uint32_t(tag >> 32))) {
        if (RValue_KindSetWithoutRef(uint32_t(RValue_TagOf(out) >> 32))) [[likely]] {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bits);
            return true;
        }
    }
#else
    if (!RValue_HoldsRefOrUnset(cell) && !RValue_HoldsRefOrUnset(out)) [[likely]] {
        RValue_CopyWhole(out, cell);
        return true;
    }
#endif
    return Variable_GetOnObject(object, id, ARRAY_INDEX_NONE, out, false, false);
}

// The struct of the script globals, and the object whose variable is being accessed.
extern QBObjectBase* g_GlobalObject;
extern QBObjectBase* g_VariableContainer;
