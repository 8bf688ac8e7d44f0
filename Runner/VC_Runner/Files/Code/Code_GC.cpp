#include "Code_GC.h"

#include "Code_Array.h"
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_Services.h"
#include "Code_Variable.h"
#include "Console.h"
#include "MemoryManager.h"

#include <emmintrin.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

GCObjectContainer* g_GCRoots = nullptr;
int32_t g_GCInProgress = 0;
int32_t g_GCSweepPending = 0;

TOLVANE_NEEDS_TABLE(GCHooks, GC_Hooks, "Collector hook", GC_HOOKS)

namespace {

// A growable array of plain items whose capacity doubles from 1.
template <typename T>
struct GCList {
    T* items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;

    void Push(const T& item) {
        if (count == capacity) {
            capacity = capacity ? capacity * 2 : 1;
            MemoryManager_ReallocPtr(reinterpret_cast<void**>(&items), sizeof(T) * static_cast<size_t>(capacity),
                                     __FILE__, __LINE__);
        }
        items[count++] = item;
    }
    void Reserve(int32_t wanted) {
        if (wanted <= capacity) return;
        capacity = wanted;
        MemoryManager_ReallocPtr(reinterpret_cast<void**>(&items), sizeof(T) * static_cast<size_t>(capacity), __FILE__,
                                 __LINE__);
    }
};

// The registry's free slots, taken last freed first. The slots a growth adds sit in it as one
// run taken lowest first, without an entry each (a growth adds millions at a time).
struct FreeSlotList {
    GCList<int32_t> list;
    int32_t runBase = -1;  // the list's length below the run; -1 when there is none
    int32_t runNext = 0, runEnd = 0;

    void Push(int32_t slot) { list.Push(slot); }
    // The next slot, or -1 when none is left.
    int32_t Pop() {
        if (runBase >= 0 && list.count == runBase) {
            if (runNext < runEnd) return runNext++;
            runBase = -1;
        }
        return list.count > 0 ? list.items[--list.count] : -1;
    }
    void Clear() {
        list.count = 0;
        runBase = -1;
    }
    // Slots from to end, taken before everything in the list now.
    void AddRun(int32_t from, int32_t end) {
        if (runBase >= 0 && runNext < runEnd) {
            // The last run's rest goes into the list where it stood, lowest slot nearest the top.
            const int32_t rest = runEnd - runNext;
            const int32_t above = list.count - runBase;
            for (int32_t i = 0; i < rest; ++i) list.Push(0);
            std::memmove(list.items + runBase + rest, list.items + runBase, sizeof(int32_t) * static_cast<size_t>(above));
            for (int32_t i = 0; i < rest; ++i) list.items[runBase + i] = runEnd - 1 - i;
        }
        runBase = list.count;
        runNext = from;
        runEnd = end;
    }
};

using RememberedSet = CHashMap<QBObjectBase*, QBObjectBase*>;

struct Generation {
    RememberedSet* remembered;
    int32_t index;
    int32_t slotMin;
    int32_t slotMax;
    int32_t lastFrame;
    int32_t baselineMarked, baselineFreed;
    int32_t marked, freed;
    float survivalFactor;
    int32_t savedAge, age;
    int32_t baselineGeneration;
    int64_t time;
};

struct MarkEntry {
    QBObjectBase* object;
    uint8_t root;
};

// The generation an empty registry slot keeps: above every generation.
constexpr uint8_t kEmptySlot = 0xFF;

struct Collector {
    bool enabled = true;
    bool requested = false;
    bool stepDone = false;
    int32_t plannedGeneration = 0;
    int32_t lastCollectedGeneration = 0;
    int32_t frame = 0;
    uint32_t collectionNumber = 1;
    uint32_t life = 0;
    int32_t generationBeingCollected = 0;
    int32_t newObjectGeneration = 0;
    int32_t oldestCollected = 5;
    int32_t rangeStart = 0, rangeEnd = 0;
    bool rootFlag = true;
    int32_t markedCount = 0;
    int64_t visited = 0;  // references looked at by marking (every GC_QueueMark)
    int64_t budget = 100;
    int32_t recordedLive = -1;
    float pacedMinimum = 0.0f;
    bool threadedWanted = true;
    bool threadedInUse = true;
    uint32_t maxAge = 0;
    int64_t stepStart = 0;
    int64_t deadline = 0;
    int64_t ceiling = 0;  // past the deadline, work owed to the pace stops here all the same

    // A sweep left for later steps: slots from the cursor to the range's end are still to go.
    bool sweeping = false;
    // Promotion after a collection of generations 2 and up, also over the steps: the objects
    // in slots from promoteAt to promoteEnd made before promoteStamp are still to move up.
    bool promoting = false;
    int32_t promoteAt = 0, promoteEnd = -1;
    uint32_t promoteStamp = 0;
    // Packing after a collection of generations 2 and up, also over the steps: slots from
    // compactAt to compactEnd are still to go, compactCursor the last one packed.
    bool compacting = false;
    int32_t compactAt = 0, compactEnd = -1, compactCursor = -1;
    bool sweepPosted = false;  // a batch of this sweep went to the thread
    int32_t sweepCursor = 0;

    // Registry. Each slot also keeps its object's generation (kEmptySlot when it has none), so
    // that the sweep, promotion and compaction can pass over old objects and empty slots
    // without reading them.
    QBObjectBase** registry = nullptr;
    uint8_t* slotGeneration = nullptr;
    int32_t capacity = 0;
    int32_t live = 0;
    int32_t hint = 0;
    FreeSlotList freeSlots;
    // During the reservation of a collected range: that many slots at least are free outside
    // it (0: not counted yet).
    int32_t reservedHeadroom = 0;

    // Mark bitmap and stack.
    uint32_t* bitmap = nullptr;
    int32_t bitmapWords = 0;
    GCList<MarkEntry> markStack;
    int32_t resume = 0;

    // The remembered set of the collected generation is walked over the marking steps, each
    // entry pushed as a root. What the game remembers meanwhile goes into the set as ever (the
    // barrier sees to it): an insert only moves entries on, past the walk's position or round
    // the end into the run at the start, which the walk takes last, and a set that grew is
    // walked again. A forgotten entry's value becomes null instead, its key noted in
    // `forgotten`, and leaves the set once the walk is over, also over the steps.
    enum { SCAN_NONE, SCAN_WALK, SCAN_SETTLE } scanPhase = SCAN_NONE;
    int32_t scanGeneration = 0;
    uint32_t scanIndex = 0;
    uint32_t scanCapacity = 0;
    bool scanWrapped = false;  // past the end: the run at the start is left
    GCList<QBObjectBase*> forgotten;

    GCList<QBObjectBase*> ownerStack;
    Generation generations[GC_GENERATION_COUNT];
};

Collector& GC() {
    static Collector* collector = [] {
        auto* c = new Collector();
        for (int32_t i = 0; i < GC_GENERATION_COUNT; ++i) {
            Generation& r = c->generations[i];
            r.remembered = new RememberedSet(16);
            r.index = i;
            r.slotMin = INT_MAX;
            r.slotMax = -1;
            r.lastFrame = -1;
            r.survivalFactor = 4096.0f;
        }
        return c;
    }();
    return *collector;
}

int64_t Now() { return GC_Hooks().clock(); }

bool Marking() { return (g_GCInProgress & GC_MARKING) != 0; }
void StopMarking() { g_GCInProgress &= ~GC_MARKING; }

// Marking or a pending sweep holds the collected range: new objects take slots outside it.
bool RangeReserved() { return Marking() || GC().sweeping; }

bool InCollectedRange(const QBObjectBase* object) {
    const Collector& c = GC();
    return object->m_registrySlot >= c.rangeStart && object->m_registrySlot < c.rangeEnd;
}

// Would the barrier have to queue the target for the collection that is marking?
bool NeedsMarkForBarrier(const QBObjectBase* target) {
    const Collector& c = GC();
    return InCollectedRange(target) && target->m_markStamp < c.collectionNumber &&
           target->m_generation <= c.generationBeingCollected;
}

void Remember(int32_t generation, QBObjectBase* object) {
    Collector& c = GC();
    object->m_flags |= OBJECT_FLAG_REMEMBERED;
    RememberedSet* set = c.generations[generation].remembered;
    if (QBObjectBase** entry = set->Find(object)) {
        *entry = object;  // a forgotten entry of the walked set comes back
        return;
    }
    set->Insert(object, object);
}

void Forget(QBObjectBase* object, int32_t upTo) {
    Collector& c = GC();
    if (upTo >= GC_GENERATION_COUNT) upTo = GC_GENERATION_COUNT - 1;
    for (int32_t k = 0; k <= upTo; ++k) {
        RememberedSet* set = c.generations[k].remembered;
        if (c.scanPhase != Collector::SCAN_WALK || k != c.scanGeneration) {
            set->Delete(object);
            continue;
        }
        // A removal would move entries back past the walk's position.
        QBObjectBase** entry = set->Find(object);
        if (entry && *entry) {
            *entry = nullptr;
            c.forgotten.Push(object);
        }
    }
    object->m_flags &= ~OBJECT_FLAG_REMEMBERED;
}

// Empties a set at its capacity: a new zeroed entry array.
void EmptySet(RememberedSet* set) { set->Init(static_cast<int>(set->Capacity())); }

void PushMark(QBObjectBase* object, bool root) {
    object->m_flags |= OBJECT_FLAG_ON_MARK_STACK;
    GC_PrefetchHeader(object);  // marked a few entries later
    GC().markStack.Push({object, static_cast<uint8_t>(root)});
}

// An object about to go away must leave no entry on the mark stack.
void ScrubMarkStack(QBObjectBase* object) {
    GCList<MarkEntry>& stack = GC().markStack;
    for (int32_t i = 0; i < stack.count; ++i)
        if (stack.items[i].object == object) stack.items[i].object = nullptr;
    object->m_flags &= ~OBJECT_FLAG_ON_MARK_STACK;
}

void FreeSlot(int32_t slot) {
    Collector& c = GC();
    c.registry[slot] = nullptr;
    c.slotGeneration[slot] = kEmptySlot;
    c.freeSlots.Push(slot);
    if (slot < c.hint) c.hint = slot;
    --c.live;
}

void GrowRegistry(int32_t newCapacity) {
    Collector& c = GC();
    int32_t old = c.capacity;
    // The manager clears what a reallocation adds: the new slots and mark words are empty.
    MemoryManager_ReallocPtr(reinterpret_cast<void**>(&c.registry), sizeof(QBObjectBase*) * static_cast<size_t>(newCapacity),
                             __FILE__, __LINE__);
    MemoryManager_ReallocPtr(reinterpret_cast<void**>(&c.slotGeneration), static_cast<size_t>(newCapacity), __FILE__,
                             __LINE__);
    std::memset(c.slotGeneration + old, kEmptySlot, static_cast<size_t>(newCapacity - old));
    // The mark bitmap grows with the registry, so that no collector step pays for first
    // touching a larger one; its new words are clear, as marking in progress expects.
    const int32_t words = (newCapacity + 31) / 32;
    if (words > c.bitmapWords) {
        MemoryManager_ReallocPtr(reinterpret_cast<void**>(&c.bitmap), sizeof(uint32_t) * static_cast<size_t>(words),
                                 __FILE__, __LINE__);
        c.bitmapWords = words;
    }
    c.capacity = newCapacity;
    c.freeSlots.AddRun(old, newCapacity);
    // Room for every slot freed: the sweep's frees never copy a grown list within a step.
    c.freeSlots.list.Reserve(newCapacity);
}

constexpr int32_t kFirstRegistryCapacity = 128;

void EnsureRegistry() {
    if (!GC().registry) GrowRegistry(kFirstRegistryCapacity);
}

// Down to the slots up to the last one taken (the first capacity at least), with no collection
// holding a range. A life that grew the registry would otherwise hand its size to every later
// one: each growth in those would take as many more objects, and each full sweep or count would
// walk the empty slots.
void ShrinkRegistryToFit() {
    Collector& c = GC();
    if (c.sweeping || c.promoting || c.compacting) return;
    int32_t end = c.capacity;
    while (end > 0 && !c.registry[end - 1]) --end;
    const int32_t capacity = std::max(end, kFirstRegistryCapacity);
    if (capacity >= c.capacity) return;
    MemoryManager_ReallocPtr(reinterpret_cast<void**>(&c.registry), sizeof(QBObjectBase*) * static_cast<size_t>(capacity),
                             __FILE__, __LINE__);
    MemoryManager_ReallocPtr(reinterpret_cast<void**>(&c.slotGeneration), static_cast<size_t>(capacity), __FILE__,
                             __LINE__);
    const int32_t words = (capacity + 31) / 32;
    MemoryManager_ReallocPtr(reinterpret_cast<void**>(&c.bitmap), sizeof(uint32_t) * static_cast<size_t>(words),
                             __FILE__, __LINE__);
    c.bitmapWords = words;
    c.capacity = capacity;
    // The free list may name slots past the end: the empty slots left are found by the scan.
    c.freeSlots.Clear();
    c.hint = 0;
}

// The first empty slot of [from, to), -1 when none. An empty slot's generation byte says so
// (a slot is freed and taken with both): the bytes are looked at sixteen at a time, each slot
// they point to asked of the registry too.
int32_t ScanForEmpty(int32_t from, int32_t to) {
    Collector& c = GC();
    const __m128i emptyByte = _mm_set1_epi8(static_cast<char>(kEmptySlot));
    int32_t s = from;
    for (; s + 16 <= to; s += 16) {
        const __m128i run = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.slotGeneration + s));
        for (uint32_t empty = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(run, emptyByte))); empty; empty &= empty - 1)
            if (const int32_t at = s + __builtin_ctz(empty); !c.registry[at]) return at;
    }
    for (; s < to; ++s)
        if (!c.registry[s]) return s;
    return -1;
}

// Half as many slots again, the new ones above any reserved range.
void GrowForNewSlots(bool reserved) {
    Collector& c = GC();
    const int32_t old = c.capacity;
    GrowRegistry(old + old / 2 + 1);
    if (reserved) c.reservedHeadroom += c.capacity - old;
}

// The bytes equal to kEmptySlot among a run of generation bytes, sixteen at a time: each compare
// counts into a byte of its lane, and the lanes are added up before any of them could overflow.
int32_t CountEmpty(const uint8_t* bytes, int32_t from, int32_t to) {
    int32_t empty = 0;
    int32_t s = from;
    const __m128i emptyByte = _mm_set1_epi8(static_cast<char>(kEmptySlot));
    while (s + 16 <= to) {
        __m128i counts = _mm_setzero_si128();
        for (int32_t rows = 0; rows < 255 && s + 16 <= to; ++rows, s += 16) {
            const __m128i run = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + s));
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(run, emptyByte));  // a match is -1
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        empty += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
    for (; s < to; ++s) empty += bytes[s] == kEmptySlot;
    return empty;
}

// The empty slots outside the reserved range: from whichever of the range and the rest is
// smaller, as every empty slot is one or the other.
int32_t EmptySlotsOutsideRange() {
    const Collector& c = GC();
    const int32_t start = std::min(c.rangeStart, c.capacity), end = std::min(c.rangeEnd, c.capacity);
    if (end - start <= c.capacity / 2) return c.capacity - c.live - CountEmpty(c.slotGeneration, start, end);
    return CountEmpty(c.slotGeneration, 0, start) + CountEmpty(c.slotGeneration, end, c.capacity);
}

int32_t ChooseSlot() {
    Collector& c = GC();
    const bool reserved = RangeReserved();
    if (!reserved) {
        if (c.live >= c.capacity) GrowForNewSlots(false);
    } else {
        // New objects take slots outside the range. Their count is known once counted (each
        // slot taken counts one off; a slot freed meanwhile only adds one not counted), and is
        // counted again only when used up, so each count is paid for by an eighth of the
        // registry's slots taken. Short of that eighth, the registry grows instead: in
        // proportion to itself, however much of it the range holds. (Counting the whole range
        // as taken tripled the registry at the start of a full collection, whose range is
        // nearly all of it.)
        if (c.reservedHeadroom == 0) {
            c.reservedHeadroom = EmptySlotsOutsideRange();
            if (c.reservedHeadroom < c.capacity / 8 + 1) GrowForNewSlots(true);
        }
        --c.reservedHeadroom;
    }
    int32_t r = reserved ? c.rangeEnd - c.rangeStart : 0;
    for (int32_t s = c.freeSlots.Pop(); s >= 0; s = c.freeSlots.Pop()) {
        bool inRange = reserved && s >= c.rangeStart && s < c.rangeEnd;
        if (!inRange && s < c.capacity && !c.registry[s]) return s;
    }
    int32_t rs = reserved ? c.rangeStart : 0;
    int32_t re = reserved ? c.rangeEnd : 0;
    int32_t s = ScanForEmpty(c.hint, rs < c.capacity ? rs : c.capacity);
    if (s >= 0) return s;
    // n slots from start, on from slot 0 past the last one.
    int32_t start = re > c.hint ? re : c.hint;
    int32_t n = c.capacity + re - start - r;
    const int32_t beforeEnd = std::clamp(c.capacity - start, 0, std::max(n, 0));
    if ((s = ScanForEmpty(start, start + beforeEnd)) >= 0) return s;
    if ((s = ScanForEmpty(0, std::min(n - beforeEnd, c.capacity))) >= 0) return s;
    s = ScanForEmpty(re, c.capacity < c.hint ? c.capacity : c.hint);
    if (s >= 0) return s;
    // The growth rule leaves a free slot outside the range; should a slot still be missing, grow.
    GrowForNewSlots(false);
    return c.freeSlots.Pop();
}

}  // namespace

// ---- Owner stack -------------------------------------------------------------------------------

QBObjectBase* GC_GetOwnerStackTop() {
    const GCList<QBObjectBase*>& s = GC().ownerStack;
    return s.count ? s.items[s.count - 1] : nullptr;
}
void GC_PushOwnerStack(QBObjectBase* object) { GC().ownerStack.Push(object); }
int32_t GC_PopOwnerStack(int32_t n) {
    GCList<QBObjectBase*>& s = GC().ownerStack;
    s.count = n > s.count ? 0 : s.count - (n > 0 ? n : 0);
    return s.count;
}
int32_t GC_PopOwnerStackOne() { return GC_PopOwnerStack(1); }

// ---- Registry and generations ----------------------------------------------------------------------

int32_t GCRegistry_Add(QBObjectBase* object) {
    EnsureRegistry();
    Collector& c = GC();
    int32_t slot = ChooseSlot();
    c.registry[slot] = object;
    // The object takes the generation for new objects once it has its slot.
    c.slotGeneration[slot] = static_cast<uint8_t>(c.newObjectGeneration);
    ++c.live;
    c.hint = slot;
    return slot;
}

void GCRegistry_Release(QBObjectBase* object) {
    Collector& c = GC();
    int32_t slot = object->m_registrySlot;
    if (object->m_flags & OBJECT_FLAG_ON_MARK_STACK) ScrubMarkStack(object);
    if (slot >= 0 && slot < c.capacity && c.registry[slot] == object) FreeSlot(slot);
    object->m_registrySlot = -1;
}

void GCGeneration_Include(int32_t generation, int32_t slot) {
    if (generation < 0 || generation >= GC_GENERATION_COUNT || slot < 0) return;
    Generation& r = GC().generations[generation];
    if (slot < r.slotMin) r.slotMin = slot;
    if (slot > r.slotMax) r.slotMax = slot;
}

void GCGeneration_Remember(int32_t generation, QBObjectBase* object) {
    if (object && generation >= 0 && generation < GC_GENERATION_COUNT) Remember(generation, object);
}

int32_t GC_GetNewObjectGeneration() { return GC().newObjectGeneration; }
void GC_SetNewObjectGeneration(int32_t generation) { GC().newObjectGeneration = generation; }
uint32_t GC_GetCollectionNumber() { return GC().collectionNumber; }
uint32_t GC_GetLife() { return GC().life; }

void GC_ForgetRemembered(QBObjectBase* object) {
    if (object) Forget(object, GC_GenerationOf(object));
}

int32_t GC_GenerationOf(const QBObjectBase* object) {
    const int32_t generation = object->m_generation;
    if (!(g_GCInProgress & GC_PROMOTING)) return generation;
    const Collector& c = GC();
    const int32_t slot = object->m_registrySlot;
    const bool waiting = generation < c.generationBeingCollected - 1 && slot >= c.promoteAt && slot <= c.promoteEnd &&
                         object->m_creationStamp < c.promoteStamp;
    return waiting ? generation + 1 : generation;
}

// ---- Write barrier and marking ---------------------------------------------------------------------

void GC_WriteBarrierSlow(QBObjectBase* holder, QBObjectBase* target) {
    Collector& c = GC();
    bool queued = false;
    if (Marking() && NeedsMarkForBarrier(target) &&
        (holder->m_markStamp == c.collectionNumber || !InCollectedRange(holder))) {
        GC_QueueMark(target, false);
        queued = true;
    }
    // Records are made by the generations after promotion: a holder still waiting to move up
    // is older than a new target of its present generation.
    const int32_t holderGeneration = GC_GenerationOf(holder);
    const int32_t targetGeneration = GC_GenerationOf(target);
    if (holderGeneration > targetGeneration) {
        Remember(targetGeneration, target);
        if (Marking() && !queued && NeedsMarkForBarrier(target)) GC_QueueMark(target, false);
        for (int32_t k = targetGeneration + 1; k < holderGeneration && k < GC_GENERATION_COUNT; ++k)
            Remember(k, holder);
    }
}

void GC_QueueMark(QBObjectBase* object, bool root) {
    if (!object) return;
    Collector& c = GC();
    ++c.visited;
    if ((object->m_flags & OBJECT_FLAG_ON_MARK_STACK) || object->m_markStamp == c.collectionNumber) return;
    if (!root && object->m_generation > c.oldestCollected) return;
    PushMark(object, root);
}

bool GC_MarkBegin(QBObjectBase* object) {
    Collector& c = GC();
    if (!c.rootFlag && object->m_generation > c.oldestCollected) return false;
    c.rootFlag = false;
    if (object->m_markStamp >= c.collectionNumber) return false;
    object->m_markStamp = c.collectionNumber;
    ++c.markedCount;
    return true;
}

void RValue_GCMarkReference(const RValue* value) {
    switch (RValue_Kind(value)) {
        case KIND_ARRAY:
            if (value->arr) GC_QueueMark(reinterpret_cast<QBObjectBase*>(value->arr->holder), false);
            break;
        case KIND_OBJECT:
        case KIND_ACCESSOR:
            GC_QueueMark(value->obj, false);
            break;
        default:
            break;
    }
}

// ---- Roots -----------------------------------------------------------------------------------

void GCRoots_Add(QBObjectBase* object) {
    if (!g_GCRoots || !object) return;
    g_GCRoots->m_set->Insert(object, object);
    GC_WriteBarrier(g_GCRoots, object);
}

void GCRoots_Remove(QBObjectBase* object) {
    if (!object) return;
    if (!g_GCRoots) return;
    auto* set = g_GCRoots->m_set;
    if (set->Delete(object) && set->Count() * 4 < set->Capacity()) set->Shrink(8);
}

void GC_InitGenerations() {
    for (int32_t i = 0; i < GC_GENERATION_COUNT; ++i) GC().generations[i].index = i;
    GC().newObjectGeneration = 4;
}

void GC_SetupRoots(QBObjectBase* globalObject) {
    g_GCRoots = new GCObjectContainer();
    if (!globalObject) return;
    globalObject->AddObject("@@ObjectContainer@@", g_GCRoots);
    GCGeneration_Remember(4, globalObject);
}

// ---- One collection step ---------------------------------------------------------------------

namespace {

// Only the bits of the collected range are read (by the sweep, the dispose pass and the condemned
// test): a collection clears those at its start, not the whole bitmap.
void ClearRangeBits() {
    Collector& c = GC();
    if (c.rangeEnd <= c.rangeStart) return;
    const int32_t first = c.rangeStart >> 5;
    const int32_t last = std::min((c.rangeEnd - 1) >> 5, c.bitmapWords - 1);
    if (last < first) return;
    std::memset(c.bitmap + first, 0, sizeof(uint32_t) * static_cast<size_t>(last - first + 1));
}

// The slots generations 0 to g span (hi < 0 when they hold none).
void SlotSpan(int32_t g, int32_t& lo, int32_t& hi) {
    const Collector& c = GC();
    lo = INT_MAX;
    hi = -1;
    for (int32_t k = 0; k <= g; ++k) {
        lo = std::min(lo, c.generations[k].slotMin);
        hi = std::max(hi, c.generations[k].slotMax);
    }
}

void PushRootIfFresh(QBObjectBase* object) {
    Collector& c = GC();
    if (!object || (object->m_flags & OBJECT_FLAG_ON_MARK_STACK) || object->m_markStamp == c.collectionNumber) return;
    PushMark(object, true);
}

// One forgotten entry leaves the walked set, unless it was remembered again.
void SettleOne() {
    Collector& c = GC();
    RememberedSet* set = c.generations[c.scanGeneration].remembered;
    QBObjectBase* key = c.forgotten.items[c.scanIndex++];
    QBObjectBase** entry = set->Find(key);
    if (entry && !*entry) set->Delete(key);
}

// Is root work left? Moves from the walk to the settling, and ends when both are done.
bool RootWorkPending() {
    Collector& c = GC();
    if (c.scanPhase == Collector::SCAN_WALK) {
        const RememberedSet* set = c.generations[c.scanGeneration].remembered;
        const uint32_t capacity = set->Capacity();
        if (capacity != c.scanCapacity) {  // rebuilt larger: walked again
            c.scanCapacity = capacity;
            c.scanIndex = 0;
            c.scanWrapped = false;
        }
        if (set->Count()) {
            if (!c.scanWrapped) {
                if (c.scanIndex < capacity) return true;
                c.scanWrapped = true;
                c.scanIndex = 0;
            }
            if (c.scanIndex < capacity && set->ElementAt(c.scanIndex).hash) return true;
        }
        c.scanPhase = Collector::SCAN_SETTLE;
        c.scanIndex = 0;
    }
    if (c.scanPhase == Collector::SCAN_SETTLE) {
        if (c.scanIndex < static_cast<uint32_t>(c.forgotten.count)) return true;
        c.forgotten.count = 0;
        c.scanPhase = Collector::SCAN_NONE;
    }
    return false;
}

// Finishes the root work at once, pushing nothing more.
void EndScan() {
    Collector& c = GC();
    if (c.scanPhase == Collector::SCAN_WALK) {
        c.scanPhase = Collector::SCAN_SETTLE;
        c.scanIndex = 0;
    }
    while (RootWorkPending()) SettleOne();
}

// The roots one walk step takes: their headers are asked for together, then read.
constexpr int32_t kRootBatch = 8;

// Pushes the walk's next entries (up to kRootBatch, past at most 256 empty places) as roots; the
// number taken. Past the end, only the run at the start is left.
int32_t ScanRememberedEntries() {
    Collector& c = GC();
    const RememberedSet* set = c.generations[c.scanGeneration].remembered;
    const uint32_t end = set->Capacity();
    QBObjectBase* batch[kRootBatch];
    int32_t taken = 0;
    for (int32_t empty = 0; taken < kRootBatch && empty < 256 && c.scanIndex < end;) {
        const auto& element = set->ElementAt(c.scanIndex);
        if (c.scanWrapped && !element.hash) break;
        ++c.scanIndex;
        QBObjectBase* object = element.hash ? element.v : nullptr;
        if (!object) {
            ++empty;
            continue;
        }
        GC_PrefetchHeader(object);
        batch[taken++] = object;
    }
    for (int32_t i = 0; i < taken; ++i) {
        QBObjectBase* object = batch[i];
        if (object->m_generation == c.scanGeneration) {
            uint32_t age = c.collectionNumber - object->m_creationStamp;
            if (age > c.maxAge) c.maxAge = age;
        }
        PushRootIfFresh(object);
    }
    return taken;
}

void StartCollection(int32_t g) {
    Collector& c = GC();
    ++c.collectionNumber;
    c.generationBeingCollected = g;
    c.generations[g].time = 0;
    int32_t lo, hi;
    SlotSpan(g, lo, hi);
    c.rangeStart = hi < 0 ? 0 : lo;
    c.rangeEnd = hi < 0 ? 0 : hi + 1;
    c.reservedHeadroom = 0;
    ClearRangeBits();
    for (int32_t i = c.resume; i < c.markStack.count; ++i)
        if (QBObjectBase* o = c.markStack.items[i].object) o->m_flags &= ~OBJECT_FLAG_ON_MARK_STACK;
    c.markStack.count = 0;
    g_GCInProgress = GC_MARKING;
    c.markedCount = 0;
    c.oldestCollected = g;
    c.resume = 0;
    c.maxAge = 0;
    // The walk of the roots is part of the marking steps' work.
    EndScan();
    c.scanPhase = Collector::SCAN_WALK;
    c.scanGeneration = g;
    c.scanIndex = 0;
    c.scanCapacity = c.generations[g].remembered->Capacity();
    c.scanWrapped = false;
}

// The longest an unforced step works on to keep pace with the game: the paced minimum of work
// is owed past the budget, but never past this.
constexpr int64_t kPauseCeiling = 750;

// Has the step's time run out after `work` units of which `minimum` were owed? A step stops at
// its deadline once the minimum is done, and at the ceiling in any case.
bool OutOfTime(int64_t work, int64_t minimum) {
    Collector& c = GC();
    int64_t now = Now();
    if (now <= c.deadline || (work < minimum && now <= c.ceiling)) return false;
    c.generations[c.generationBeingCollected].time += now - c.stepStart;
    return true;
}

// Up to this many lines of a member table's entries or an array's items are asked for ahead.
constexpr size_t kBodyLinesAhead = 8;

void PrefetchLines(const void* start, size_t bytes) {
    const char* at = static_cast<const char*>(start);
    const size_t lines = std::min((bytes + 63) / 64, kBodyLinesAhead);
    for (size_t i = 0; i < lines; ++i) __builtin_prefetch(at + i * 64);
}

// What an object's Mark reads past its header, asked for in two steps since each is found through
// the last: the member table (or array record) two entries ahead of the one marked, its entries
// (or items) one ahead. The headers were asked for when the entries were pushed.
void PrefetchBodiesAhead() {
    const Collector& c = GC();
    const GCList<MarkEntry>& stack = c.markStack;
    auto ahead = [&](int32_t distance) -> const QBObjectBase* {
        return c.resume + distance < stack.count ? stack.items[c.resume + distance].object : nullptr;
    };
    if (const QBObjectBase* object = ahead(2)) {
        if (object->m_members) __builtin_prefetch(object->m_members);
        if (object->m_kind == OBJECT_KIND_ARRAY_HOLDER)
            __builtin_prefetch(static_cast<const GCArrayThing*>(object)->m_array);
    }
    if (const QBObjectBase* object = ahead(1)) {
        if (const MemberTable* members = object->m_members; members && members->Count())
            PrefetchLines(&members->ElementAt(0), sizeof(MemberTable::Element) * members->Capacity());
        if (object->m_kind == OBJECT_KIND_ARRAY_HOLDER) {
            const RValueArray* array = static_cast<const GCArrayThing*>(object)->m_array;
            if (array && array->items) PrefetchLines(array->items, sizeof(RValue) * static_cast<size_t>(array->length));
        }
    }
}

// Marks from the resume position; false when the time ran out first. The work of an entry is
// one plus the references its Mark looked at, so that a holder of many members counts for what
// it costs: the clock is read every 32 units.
bool MarkUntilDone(bool forced, int32_t minimum) {
    Collector& c = GC();
    int64_t work = 0;
    int64_t nextCheck = 32;
    for (;;) {
        if (c.resume < c.markStack.count) {
            PrefetchBodiesAhead();
            MarkEntry entry = c.markStack.items[c.resume++];
            int64_t visitedBefore = c.visited;
            if (QBObjectBase* object = entry.object) {
                if (entry.root) c.rootFlag = true;
                object->Mark(c.bitmap, c.bitmapWords * 32);
                object->m_flags &= ~OBJECT_FLAG_ON_MARK_STACK;
            }
            work += 1 + (c.visited - visitedBefore);
        } else if (RootWorkPending()) {
            // Everything pushed has been marked: the stack starts again from its bottom, so it
            // holds only what waits, never all the roots (growing it copies every entry).
            c.markStack.count = c.resume = 0;
            if (c.scanPhase == Collector::SCAN_WALK) {
                work += std::max(ScanRememberedEntries(), 1);
            } else {
                SettleOne();
                ++work;
            }
        } else {
            return true;
        }
        if (!forced && work >= nextCheck) {
            nextCheck = (work / 32 + 1) * 32;
            if (OutOfTime(work, minimum)) return false;
        }
    }
}

void Abandon() {
    StopMarking();
    GC().rangeStart = GC().rangeEnd = 0;
    GC().reservedHeadroom = 0;
}

bool BitSet(int32_t slot) { return (GC().bitmap[slot >> 5] >> (slot & 31)) & 1u; }

// The slots of 32 from `at` whose generation bytes are 0 to g, as bits, slot i's as bit i: a byte
// is at most g exactly when it is its minimum with g. None for a negative g.
uint32_t CollectedOfThirtyTwo(const uint8_t* at, int32_t g) {
    if (g < 0) return 0;
    const __m128i limit = _mm_set1_epi8(static_cast<char>(std::min(g, 0xFF)));
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16));
    const auto atMost = [&limit](__m128i bytes) {
        return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, limit), bytes)));
    };
    return atMost(low) | atMost(high) << 16;
}

// The slots from `from` to `end` within from's mark word whose objects are of generations 0 to g
// and unmarked, as bits of that word. Old objects, empty slots and marked ones fill most of a young
// collection's range: they are passed over by their generation bytes and mark bits, 32 at a time,
// the registry not read.
uint32_t UnmarkedCollectedBits(int32_t from, int32_t end, int32_t g) {
    const Collector& c = GC();
    const int32_t base = from & ~31;
    uint32_t bits = 0;
    if (base + 32 <= c.capacity) {
        bits = CollectedOfThirtyTwo(c.slotGeneration + base, g);
    } else {
        for (int32_t s = from; s < std::min(base + 32, end); ++s)
            if (c.slotGeneration[s] <= g) bits |= 1u << (s - base);
    }
    bits &= ~c.bitmap[base >> 5] & (~0u << (from - base));
    if (end - base < 32) bits &= (1u << (end - base)) - 1;
    return bits;
}

// Calls one dispose method on an unreachable object. A failing one still counts as run, and the
// collection starts afresh.
void CallDisposeMethod(QBObjectBase* object, RValue* method) {
    RValue result;
    RValue_InitUndefined(&result);
    result.flags = 0;
    try {
        Method_CallOnSelfIfMethod(object, &result, method, 0, nullptr);
    } catch (...) {
        object->m_flags |= OBJECT_FLAG_DISPOSED;
        RValue_Free(&result);
        Abandon();
        throw;
    }
    RValue_Free(&result);
}

// Runs the dispose methods of unreachable objects; true when one ran. Besides the "@@Dispose@@"
// hook, a plain struct's "dispose" member, which is called when the struct is freed, runs here:
// while nothing of the pass has been released yet, and with the collection abandoned after it,
// so a method that makes its struct reachable again is seen by the next marking instead of
// leaving a reference to a freed struct.
bool RunDisposeMethods(int32_t g) {
    Collector& c = GC();
    const int32_t hookId = Code_DisposeHookId();
    int32_t memberId = Shell_IsGameRunning() ? Code_Variable_Lookup("dispose") : -1;
    if (hookId < 0 && memberId < 0) return false;
    bool ran = false;
    const int32_t end = std::min(c.rangeEnd, c.capacity);
    for (int32_t slot = c.rangeStart; slot < end; slot = (slot & ~31) + 32) {
        for (uint32_t bits = UnmarkedCollectedBits(slot, end, g); bits; bits &= bits - 1) {
            const int32_t at = (slot & ~31) + __builtin_ctz(bits);
            // A dispose method may have released objects since the bits were read.
            QBObjectBase* object = c.registry[at];
            if (!object || c.slotGeneration[at] > g || (object->m_flags & OBJECT_FLAG_DISPOSED)) continue;
            RValue* hook = object->DisposeMethodAt(hookId);
            if (hook && RValue_Kind(hook) == KIND_UNSET) hook = nullptr;
            if (hook) CallDisposeMethod(object, hook);
            // The hook may have changed the members: look the member up afterwards.
            RValue* member = QBObjectBase_FindDisposeMember(object, memberId);
            if (member) CallDisposeMethod(object, member);
            if (!hook && !member) continue;
            ran = true;
            object->m_flags |= OBJECT_FLAG_DISPOSED;
        }
    }
    return ran;
}

void SweepOne(QBObjectBase* object, int32_t slot, int32_t g) {
    Collector& c = GC();
    if (object->m_registrySlot != slot)
        g_DebugConsole->Output("Entry in wrong slot - entry = %d, actual = %d\n", object->m_registrySlot, slot);
    if (object->m_flags & OBJECT_FLAG_REMEMBERED) Forget(object, g);
    if (object->m_flags & OBJECT_FLAG_ON_MARK_STACK) ScrubMarkStack(object);
    FreeSlot(slot);
    object->m_registrySlot = -1;
    object->FreeResources();
    if (c.threadedInUse) {
        GCThread_AppendSwept(object);
    } else {
        // Released as the thread would: objects swept later in this pass may still drop
        // references into an array record, so holders are deleted when the pass is over.
        QBObjectBase_ReleaseOnThread(object, GC_DeferredList());
    }
    ++c.generations[g].freed;
}

// Marking is over: unmarked objects of the collected generations in the range are garbage from
// now on, and weak references read them as gone until the sweep reaches them.
void BeginSweep(int32_t g) {
    Collector& c = GC();
    StopMarking();
    c.generations[g].freed = 0;
    c.sweeping = true;
    c.sweepPosted = false;
    c.sweepCursor = c.rangeStart;
    g_GCSweepPending = 1;
}

// Sweeps from the cursor; false when the step's time ran out first. A batch still with the
// thread holds the sweep back (a forced step waits for it), since the thread reads the list.
// The array holders a slice frees are deleted only once the whole sweep is over: objects swept
// later may still drop references into their records.
bool SweepSlice(int32_t g, bool forced, int32_t minimum) {
    Collector& c = GC();
    if (c.threadedInUse && GCThread_BatchPending()) {
        if (!forced) return false;
        GCThread_WaitForBatches();
    }
    GC_ProcessDecRefList();
    const int32_t end = std::min(c.rangeEnd, c.capacity);
    int64_t work = 0;
    int64_t nextCheck = 256;
    int32_t slot = c.sweepCursor;
    while (slot < end) {
        for (uint32_t bits = UnmarkedCollectedBits(slot, end, g); bits; bits &= bits - 1) {
            const int32_t at = (slot & ~31) + __builtin_ctz(bits);
            // Freeing one object may have released others since the bits were read.
            QBObjectBase* object = c.registry[at];
            if (!object || c.slotGeneration[at] > g) continue;
            SweepOne(object, at, g);
            work += 16;
        }
        slot = std::min((slot & ~31) + 32, end);
        ++work;
        if (!forced && work >= nextCheck) {
            nextCheck = work + 256;
            if (slot < end && OutOfTime(work / 16, minimum)) break;
        }
    }
    c.sweepCursor = slot;
    if (c.threadedInUse && GCThread_PostBatch(!c.sweepPosted)) c.sweepPosted = true;
    return slot >= end;
}

void EndSweep() {
    Collector& c = GC();
    if (!c.threadedInUse) GC_FinishSweepInPlace();
    if (c.threadedInUse && !c.sweepPosted) GCThread_SetWorkTime(0);
    c.sweeping = false;
    g_GCSweepPending = 0;
}

// Starts moving generations 0 to g - 2 up by one. Their remembered sets move up at once; the
// objects over the steps, with the barrier treating those still waiting by the generation they
// are about to have.
void BeginPromotion(int32_t g) {
    Collector& c = GC();
    // Generation k's set joins k + 1's: the smaller one is walked into the larger.
    for (int32_t k = g - 2; k >= 0; --k) {
        RememberedSet*& lower = c.generations[k].remembered;
        RememberedSet*& upper = c.generations[k + 1].remembered;
        if (lower->Count() > upper->Count()) std::swap(lower, upper);
        for (auto& entry : *lower)
            if (!upper->Find(entry.k)) upper->Insert(entry.k, entry.k);
        EmptySet(lower);
    }
    int32_t lo, hi;
    SlotSpan(g, lo, hi);
    c.promoting = true;
    c.promoteAt = lo;
    c.promoteEnd = hi < c.capacity ? hi : c.capacity - 1;
    // Objects made from now on carry a later stamp, so that none of them is moved up with the
    // rest, whatever slot it takes.
    c.promoteStamp = ++c.collectionNumber;
    g_GCInProgress |= GC_PROMOTING;
}

// Moves objects up from promoteAt; false when the step's time ran out first. Only the objects
// that move up are read and written; the rest are passed over by their slots' generations.
bool PromoteSlice(int32_t g, bool forced, int32_t minimum) {
    Collector& c = GC();
    int64_t work = 0;
    int64_t nextCheck = 256;
    int32_t m = c.promoteAt;
    const int32_t end = c.promoteEnd < c.capacity ? c.promoteEnd : c.capacity - 1;
    const int32_t below = g - 1;
    while (m <= end) {
        const int32_t generation = c.slotGeneration[m];
        if (generation < below) {  // younger, and not empty
            QBObjectBase* object = c.registry[m];
            if (object && object->m_creationStamp < c.promoteStamp) {
                object->m_generation = generation + 1;
                c.slotGeneration[m] = static_cast<uint8_t>(generation + 1);
                work += 16;
            }
        }
        ++m;
        ++work;
        if (!forced && work >= nextCheck) {
            nextCheck = work + 256;
            if (m <= end && OutOfTime(work / 16, minimum)) break;
        }
    }
    c.promoteAt = m;
    if (m <= end) return false;
    c.promoting = false;
    g_GCInProgress &= ~GC_PROMOTING;
    return true;
}

// Starts packing the registry once promotion is over.
void BeginCompaction(int32_t g) {
    Collector& c = GC();
    int32_t lo, hi;
    SlotSpan(g, lo, hi);
    for (int32_t k = 0; k <= g; ++k) {
        c.generations[k].slotMin = INT_MAX;
        c.generations[k].slotMax = -1;
    }
    if (hi >= c.capacity) hi = c.capacity - 1;
    c.compacting = true;
    c.compactAt = lo;
    c.compactEnd = hi;
    c.compactCursor = lo - 1;
}

// Packs from compactAt; false when the step's time ran out first. Objects made meanwhile take
// slots anywhere and are packed with the rest; each slot's generation range is rebuilt here.
bool CompactSlice(bool forced, int32_t minimum) {
    Collector& c = GC();
    int64_t work = 0;
    int64_t nextCheck = 256;
    int32_t m = c.compactAt;
    int32_t cursor = c.compactCursor;
    const int32_t end = c.compactEnd < c.capacity ? c.compactEnd : c.capacity - 1;
    while (m <= end) {
        QBObjectBase* object = c.registry[m];
        ++work;
        if (object) {
            int32_t generation = c.slotGeneration[m];
            ++cursor;
            while (cursor < m && c.registry[cursor]) ++cursor;
            int32_t slot = m;
            if (cursor < m) {
                c.registry[cursor] = object;
                c.registry[m] = nullptr;
                object->m_registrySlot = slot = cursor;
                c.slotGeneration[slot] = static_cast<uint8_t>(generation);
                c.slotGeneration[m] = kEmptySlot;
                work += 16;
            }
            GCGeneration_Include(generation, slot);
        }
        ++m;
        if (!forced && work >= nextCheck) {
            nextCheck = work + 256;
            if (m <= end && OutOfTime(work / 16, minimum)) break;
        }
    }
    c.compactAt = m;
    c.compactCursor = cursor;
    if (m <= end) return false;
    c.freeSlots.Clear();
    c.compacting = false;
    return true;
}

void RecordStatistics(int32_t g) {
    Collector& c = GC();
    Generation& r = c.generations[g];
    // A baseline of nothing marked is no baseline: the plan stays on generation 0 while it is 0,
    // and only a collection of an older generation would take it again, which that plan never
    // starts. Taken at start-up, before the young generation held anything, it kept the
    // collector on generation 0 for the whole game, and what was once remembered there (every
    // room's garbage that an older object had referred to) was never freed.
    if (r.lastFrame == -1 || r.baselineMarked == 0) {
        r.baselineMarked = c.markedCount;
        r.baselineFreed = r.freed;
        r.baselineGeneration = g;
    } else if (c.frame > r.lastFrame + 1) {
        r.baselineGeneration = g;
        for (int32_t k = g + 1; k < GC_GENERATION_COUNT; ++k) {
            const Generation& older = c.generations[k];
            if (older.lastFrame > r.lastFrame) {
                r.baselineMarked = c.markedCount;
                r.survivalFactor = c.markedCount ? static_cast<float>(r.freed) / static_cast<float>(c.markedCount)
                                                 : 4096.0f;
                r.savedAge = r.age;
                r.baselineGeneration = k;
            }
        }
    }
    r.age = static_cast<int32_t>(c.maxAge);
    r.lastFrame = c.frame;
    r.marked = c.markedCount;
    r.time += Now() - c.stepStart;
}

// Sweeps on; once the range is done, promotes and packs, and the collection is complete.
void ContinueSweep(int32_t g, bool forced, int32_t minimum) {
    Collector& c = GC();
    if (c.sweeping) {
        if (!SweepSlice(g, forced, minimum)) return;
        EndSweep();
        if (g >= 2) BeginPromotion(g);
    }
    if (c.promoting) {
        if (!PromoteSlice(g, forced, minimum)) return;
        BeginCompaction(g);
    }
    if (c.compacting && !CompactSlice(forced, minimum)) return;
    RecordStatistics(g);
    Abandon();
    c.stepDone = true;
}

// The work a step owes to keep pace with the live objects' growth since the last step.
int32_t PacedMinimum() {
    Collector& c = GC();
    int32_t minimum = 0;
    if (c.recordedLive != -1) {
        int32_t growth = c.live - c.recordedLive;
        c.pacedMinimum = static_cast<float>(growth > 0 ? growth : 0) * 3.0f * 0.02f + (1.0f - 0.02f) * c.pacedMinimum;
        minimum = static_cast<int32_t>(c.pacedMinimum);
    }
    c.recordedLive = c.live;
    return minimum;
}

void StartStep() {
    Collector& c = GC();
    c.stepStart = Now();
    c.deadline = c.stepStart + c.budget;
    c.ceiling = c.stepStart + (c.budget > kPauseCeiling ? c.budget : kPauseCeiling);
}

// One step of a collection of generations 0 to g.
void Collect(int32_t g, bool forced) {
    Collector& c = GC();
    EnsureRegistry();
    if (c.sweeping || c.promoting || c.compacting) {
        StartStep();
        ContinueSweep(c.generationBeingCollected, forced, PacedMinimum());
        return;
    }
    if (!Marking())
        StartCollection(g);
    else
        g = c.generationBeingCollected;
    StartStep();

    int32_t minimum = PacedMinimum();
    if (!MarkUntilDone(forced, minimum)) return;

    if (c.threadedInUse && GCThread_BatchPending()) {
        if (!forced) return;
        GCThread_WaitForBatches();
    }
    if (c.threadedInUse) GC_ProcessDecRefList();

    c.threadedInUse = c.threadedWanted && GC_ThreadRunning();
    c.oldestCollected = 5;

    if (RunDisposeMethods(g)) {
        Abandon();
        return;
    }
    BeginSweep(g);
    ContinueSweep(g, forced, minimum);
}

int32_t ChooseNextGeneration(int32_t L) {
    Collector& c = GC();
    Generation& R = c.generations[L];
    int32_t next = 0;
    if (R.baselineMarked == 0 || (R.marked <= 200 && R.time <= 500)) return 0;
    float divisor = static_cast<float>(R.baselineMarked - R.baselineFreed);
    float growth = divisor > 0 ? static_cast<float>(R.marked - R.freed) / divisor : 0.0f;
    if (growth > 2.0f) {
        next = L + 1;
    } else if (L < 3 && R.marked > 0 && R.survivalFactor == 0.0f) {
        next = L + 1;
    } else if (L < 3 && R.marked > 0 && R.survivalFactor > 0.0f &&
               [&] {
                   float before = R.survivalFactor;
                   R.survivalFactor = before * 1.1f;
                   float f = static_cast<float>(R.freed) / static_cast<float>(R.marked);
                   return f < 4.0f && f / before < 0.5f;
               }()) {
        next = L + 1;
    } else if ((L == 1 || L == 2) && c.generations[L - 1].time > 0 &&
               static_cast<float>(R.time) / static_cast<float>(c.generations[L - 1].time) > 2.0f) {
        next = L + 1;
    }
    if (next >= 4) {
        next = 3;
        c.generations[3].baselineMarked = c.generations[3].marked;
    }
    return next;
}

void WaitAndProcess() {
    if (!GC_ThreadRunning()) return;
    GCThread_WaitForBatches();
    GC_ProcessDecRefList();
}

// A collection just completed: plan the next one.
void CompleteStep() {
    Collector& c = GC();
    c.lastCollectedGeneration = c.generationBeingCollected;
    c.plannedGeneration = ChooseNextGeneration(c.lastCollectedGeneration);
    ++c.frame;
}

// Finishes a pending sweep at once, with what follows it; the plan a request or a forced step
// made stands.
void FinishPendingSweep() {
    Collector& c = GC();
    if (!c.sweeping && !c.promoting && !c.compacting) return;
    int32_t planned = c.plannedGeneration;
    StartStep();
    ContinueSweep(c.generationBeingCollected, true, 0);
    CompleteStep();
    c.plannedGeneration = planned;
}

}  // namespace

bool GC_IsCondemnedSlow(const QBObjectBase* object) {
    const Collector& c = GC();
    int32_t slot = object->m_registrySlot;
    return c.sweeping && slot >= c.sweepCursor && slot < c.rangeEnd && c.registry[slot] == object && !BitSet(slot) &&
           c.slotGeneration[slot] <= c.generationBeingCollected;
}

void GC_Frame(int32_t n) {
    Collector& c = GC();
    c.stepDone = false;
    if (!c.enabled && !c.requested) return;
    bool forced = c.requested || n >= 0;
    // A forced collection starts afresh: marking in progress is dropped, a pending sweep
    // finished first (what it condemned was already seen as gone).
    if (forced) {
        StopMarking();
        EndScan();
        FinishPendingSweep();
    }
    c.requested = false;
    if (!Marking()) {
        if (n >= 0) c.plannedGeneration = n > 4 ? 4 : n;
        for (int32_t k = 0; k < c.plannedGeneration; ++k) {
            RememberedSet* set = c.generations[k].remembered;
            if (set->Capacity() > 16 && set->Count() * 16 < set->Capacity()) set->Shrink(16);
        }
        // The planned generation's set is walked whole, empty places and all, by the collection
        // about to start. Its entries leave as their objects are swept by older collections, but
        // it would keep the size it grew to as long as the plan stays on it (a level's young
        // collections, every step): it is made to fit once far too large for its entries, wide
        // of the size at which it grows again.
        RememberedSet* walked = c.generations[c.plannedGeneration].remembered;
        if (walked->Capacity() > 16 && walked->Count() * 8 < walked->Capacity()) walked->Shrink(16);
    }
    Collect(c.plannedGeneration, forced);
    if (GC_IsInProgress()) return;
    CompleteStep();
}

void GC_CollectNow() {
    if (Shell_IsHeadless()) return;
    Collector& c = GC();
    bool enabled = c.enabled;
    c.enabled = true;
    GC_Frame(4);
    if (c.threadedInUse) WaitAndProcess();
    c.enabled = enabled;
}

void GC_Reset() {
    Collector& c = GC();
    // Marking in progress is dropped: its roots and remembered sets belong to the life that ends.
    StopMarking();
    EndScan();
    FinishPendingSweep();
    WaitAndProcess();
    Abandon();
    ++c.life;
    GCThread_DeleteLeftoverHolders();
    c.plannedGeneration = 0;
    c.frame = 0;
    // Pacing and statistics start afresh too: a game started after this one must not mark at
    // the pace of the last one's growth nor report its last step.
    c.requested = c.stepDone = false;
    c.lastCollectedGeneration = 0;
    c.recordedLive = -1;
    c.pacedMinimum = 0.0f;
    for (Generation& r : c.generations) {
        for (auto& entry : *r.remembered) entry.k->m_flags &= ~OBJECT_FLAG_REMEMBERED;
        r.remembered->Init(16);  // a new life starts small: its first walks pass no empty places
        r.slotMin = INT_MAX;
        r.slotMax = -1;
        r.lastFrame = -1;
        r.baselineMarked = r.baselineFreed = r.marked = r.freed = 0;
        r.savedAge = r.age = r.baselineGeneration = 0;
        r.survivalFactor = 4096.0f;
        r.time = 0;
    }
    // What the last life left is one oldest generation, collected whole: left in the generations
    // it had (or outside every generation's slots), a collection of part of it would free what
    // a survivor of it still refers to, no remembered entry telling otherwise any more.
    const int32_t oldest = GC_GENERATION_COUNT - 1;
    for (int32_t slot = 0, seen = 0; slot < c.capacity && seen < c.live; ++slot) {
        QBObjectBase* object = c.registry[slot];
        if (!object) continue;
        ++seen;
        object->m_generation = oldest;
        c.slotGeneration[slot] = static_cast<uint8_t>(oldest);
        GCGeneration_Include(oldest, slot);
    }
    ShrinkRegistryToFit();
}

void GC_Shutdown() {
    WaitAndProcess();
    if (g_GlobalObject) GC_ForgetRemembered(g_GlobalObject);
    g_GlobalObject = nullptr;
    g_GCRoots = nullptr;
    BuiltinClass_ForgetPrototypes();
    g_ObjectPrototype = nullptr;
    g_FunctionPrototype = nullptr;
}

// ---- Settings and statistics ---------------------------------------------------------------------

void GC_SetEnabled(bool enabled) { GC().enabled = enabled; }
bool GC_IsEnabled() { return GC().enabled; }
void GC_RequestCollection() {
    GC().requested = true;
    GC().plannedGeneration = 3;
}
void GC_SetBudget(int64_t microseconds) { GC().budget = microseconds < 0 ? 0 : microseconds; }
int64_t GC_GetBudget() { return GC().budget; }
void GC_SetThreadedSweepWanted(bool wanted) { GC().threadedWanted = wanted; }

GCStats GC_GetStats() {
    Collector& c = GC();
    GCStats stats = {};
    const Generation& r = c.generations[c.lastCollectedGeneration];
    stats.stepDone = c.stepDone;
    if (c.stepDone) {
        stats.marked = r.marked;
        stats.freed = r.freed;
        stats.time = r.time;
    }
    stats.threadWorkTime = GCThread_GetWorkTime();
    stats.frame = c.frame;
    stats.generationCollected = c.lastCollectedGeneration;
    for (int32_t slot = 0, seen = 0; slot < c.capacity && seen < c.live; ++slot) {
        QBObjectBase* object = c.registry[slot];
        if (!object) continue;
        ++seen;
        const int32_t generation = GC_GenerationOf(object);
        if (generation >= 0 && generation < GC_GENERATION_COUNT) ++stats.objectsInGeneration[generation];
    }
    return stats;
}

GCGenerationInfo GC_GetGenerationInfo(int32_t generation) {
    const Generation& r = GC().generations[generation];
    return {r.slotMin, r.slotMax, r.lastFrame, r.marked, r.freed, r.remembered->Count()};
}
bool GC_IsRemembered(int32_t generation, QBObjectBase* object) {
    QBObjectBase* const* entry = GC().generations[generation].remembered->Find(object);
    return entry && *entry;
}
bool GC_IsInProgress() { return g_GCInProgress != 0 || GC().sweeping || GC().compacting; }
int32_t GC_GetPlannedGeneration() { return GC().plannedGeneration; }
void GC_PlanGeneration(int32_t generation) {
    if (!GC_IsInProgress()) GC().plannedGeneration = generation < 0 ? 0 : generation > 4 ? 4 : generation;
}
int32_t GC_GetRegistryCapacity() { return GC().capacity; }
int32_t GC_GetLiveCount() { return GC().live; }
QBObjectBase* GC_GetRegistryEntry(int32_t slot) {
    const Collector& c = GC();
    return slot >= 0 && slot < c.capacity ? c.registry[slot] : nullptr;
}
