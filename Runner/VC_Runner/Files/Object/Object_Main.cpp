#include "Object_Main.h"

#include "Clock.h"
#include "Code_Record.h"
#include "Console.h"
#include "DataFile_Container.h"
#include "Game_Load.h"
#include "JobManager.h"
#include "MemoryManager.h"
#include "Mutex.h"
#include "Object_Class.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

bool g_SomeObjectManaged = false;

namespace {

constexpr int32_t kObjectBuckets = 512;
constexpr char kInternalPrefix[] = "__QBInternalObject__";

// Chained by index & 511, new objects at the tail of their bucket.
std::vector<CObject*> s_objectBuckets[kObjectBuckets];
int32_t s_objectCount = 0;
std::string s_objectError;
tagIConsole* s_objectLog = nullptr;

tagIConsole* ObjectLog() { return s_objectLog ? s_objectLog : g_NullConsole; }
// Frees every object, keeping the log console: a load frees what an earlier one left.
void FreeObjects();

// Object indices by name, answering what the scan of the buckets in order would: of equal names,
// the one of the lowest bucket, and in one bucket the one inserted first. The keys are the
// objects' own names, which live as long as the objects (the map is emptied as they go). Made
// by the first lookup after a load, in that scan's order (ObjectNames): most loads' objects are
// looked up by name rarely, and hashing every name held up the load.
CHashMap<const char*, int32_t, CHashTextKey> s_objectsByName{1024};
bool s_objectsNamed = false;  // s_objectsByName holds every object's name

// Moves on with every change of the objects or their event tables (never back, never reset).
uint64_t s_eventGeneration = 0;

// The first object of each index a game's objects take (from 0, nearly dense), by index: finding
// an object is asked for by every creation, ancestry test and collision query. Beyond the bound
// an index is looked for in its bucket.
constexpr uint32_t kIndexedObjects = 1u << 16;
std::vector<CObject*> s_objectsByIndex;

void PublishIndex() {
    g_ObjectsByIndex = s_objectsByIndex.data();
    g_ObjectsIndexed = uint32_t(s_objectsByIndex.size());
}

void ObjectInsert(CObject* object) {
    ++s_eventGeneration;
    const int32_t bucket = object->m_index & (kObjectBuckets - 1);
    s_objectBuckets[bucket].push_back(object);
    if (const uint32_t at = uint32_t(object->m_index); at < kIndexedObjects) {
        if (at >= s_objectsByIndex.size()) s_objectsByIndex.resize(at + 1);
        if (!s_objectsByIndex[at]) s_objectsByIndex[at] = object;
        PublishIndex();
    }
    if (!s_objectsNamed || !object->m_name) return;
    int32_t* known = s_objectsByName.Find(object->m_name);
    if (!known)
        s_objectsByName.Insert(object->m_name, object->m_index);
    else if (bucket < (*known & (kObjectBuckets - 1)))
        *known = object->m_index;
}

const CHashMap<const char*, int32_t, CHashTextKey>& ObjectNames() {
    if (!s_objectsNamed) {
        for (const auto& bucket : s_objectBuckets)
            for (const CObject* object : bucket)
                if (object->m_name && !s_objectsByName.Find(object->m_name))
                    s_objectsByName.Insert(object->m_name, object->m_index);
        s_objectsNamed = true;
    }
    return s_objectsByName;
}

template <typename Visit>
void ObjectVisitAll(Visit&& visit) {
    for (const auto& bucket : s_objectBuckets)
        for (CObject* object : bucket) visit(object);
}

// Parent indices above this are not linked.
constexpr uint32_t kParentIndexLimit = 99999;

// Where an object's events are inherited from: its linked parent, or the object a parent index
// beyond the link limit names (followed, though never linked).
CObject* ObjectInheritsFrom(const CObject* object) {
    if (object->m_parent) return object->m_parent;
    return object->m_parentIndex > int32_t(kParentIndexLimit) ? Object_Find(object->m_parentIndex) : nullptr;
}

// An object's children: its run of the child lists (s_childLists).
struct ChildRun {
    uint32_t first, count;
};
ChildRun ChildrenOf(const CObject* object) { return {object->m_childFirst, object->m_childCount}; }
// A child in its parent's run: its index and its own children's run, so that the expansion's
// walk down reads no object.
struct ChildEntry {
    int32_t index;
    ChildRun children;
};
// Every object's children end to end, each object's run in its child map's walk order, made
// again by each linking of the parents.
std::vector<ChildEntry> s_childLists;
void LayOutChildLists();

// The collision expansion's lists, kept between the objects one thread expands.
struct ExpandScratch {
    struct Pending {
        CEvent* event;
        ChildRun children;  // of the object collided with
    };
    std::vector<Pending> collected;
    std::vector<ChildRun> stack;
};
thread_local ExpandScratch s_expand;

// The objects one object's event map holds a collision with while its expansion enters more:
// a mark per object of the table answers in place of a probe of the map (every insert of the
// expansion is first asked for). An index beyond the table is asked of the map.
class CollisionsHeld {
public:
    void Begin(uint32_t objects) {
        if (m_marks.size() < objects) m_marks.resize(objects, 0);
        if (++m_generation == 0) {
            std::fill(m_marks.begin(), m_marks.end(), 0u);
            m_generation = 1;
        }
    }
    void Note(uint32_t other) {
        if (other < m_marks.size()) m_marks[other] = m_generation;
    }
    bool Holds(const ObjectEventMap& map, uint32_t other) const {
        if (other < m_marks.size()) return m_marks[other] == m_generation;
        return map.Find(Event_Key(EVENT_COLLISION, int32_t(other))) != nullptr;
    }

private:
    std::vector<uint32_t> m_marks;
    uint32_t m_generation = 0;
};
thread_local CollisionsHeld s_collisionsHeld;

// What is left of a load's linking once the parents are linked: the objects that inherit,
// shallower first (in table order within a depth), and those whose collision events are expanded,
// in table order.
struct EventLinking {
    std::vector<CObject*> heirs, expanding;
};
EventLinking LinkParents();
// The inheritance and the collision expansion; the microseconds they took.
int64_t LinkEvents(const EventLinking& linking);
void LogLinkTime(int64_t micros);
// Expands the objects [begin, end) of the expanding list; the entries it added.
uint64_t ExpandObjects(CObject* const* begin, CObject* const* end);

// The event linking of a load on job workers, beside the loader's read of the chunks after the
// objects (its time goes to no log): it writes the objects' event maps, their collision flags
// and the event generation, which those readers never reach (they ask only whether an object
// exists), and reads the object table, which nothing changes until the wait. Whoever comes
// first inherits: a worker, or the loader at the wait when the job has not started. Once the
// inheritance is done each object's expansion reads only its own map and the child lists
// (which nothing changes), so the expanding objects are cut into slices that any worker free
// for it and the loader at its wait take one at a time; the last slice finished adds the
// expansions' entries to the event generation.
//
// The job is queued as the chunk's read begins (kAhead), so that the worker has woken by the
// time the parents are linked: it waits on the phase alone until the loader hands it the
// linking (kWaiting), or gives up when the chunk fails (kCancelled).
struct LinkingJob {
    enum : uint8_t { kAhead, kWaiting, kInheriting, kExpanding, kCancelled };
    static constexpr uint32_t kSliceObjects = 16;
    std::atomic<uint8_t> phase{kAhead};
    std::atomic<uint32_t> nextSlice{0}, slicesLeft{0};
    std::atomic<uint64_t> added{0};
    std::atomic<bool> done{false};
    std::atomic<bool> started{false};  // a worker has taken the job up
    EventLinking linking;
    uint32_t slices = 0;

    uint32_t SliceCount() const { return uint32_t((linking.expanding.size() + kSliceObjects - 1) / kSliceObjects); }
    // Inherits and opens the expansion unless the job is taken; true when this call took it.
    bool InheritUnlessTaken();
    // The worker's wait for the loader to hand the linking over; false when the chunk failed.
    bool AwaitHandOver();
    // The loader's: the linking to do, or none (the chunk failed).
    void HandOver(EventLinking&& events);
    void Cancel();
    // Expands slices until none is left to take.
    void ExpandSlices();
    void Await();
};
std::shared_ptr<LinkingJob> s_linking;  // null when no linking is left on a worker
// Queues the job of the chunk about to be read; null when no worker could take it.
std::shared_ptr<LinkingJob> QueueLinkingAhead();

// Records of one kind made in blocks taken as needed, each run of records inside one block, and
// freed together; a record's destructor, if it has one, is its owner's to run.
template <typename T, size_t kPerBlock>
struct RecordBlocks {
    std::vector<void*> blocks;
    T* at = nullptr;
    size_t left = 0;

    // Room for n records in a row; null when the memory is not there.
    T* Room(size_t n) {
        if (n > left) {
            const size_t records = std::max(n, kPerBlock);
            T* block = static_cast<T*>(MemoryManager_Alloc(sizeof(T) * records, __FILE__, __LINE__, false));
            if (!block) return nullptr;
            blocks.push_back(block);
            at = block;
            left = records;
        }
        left -= n;
        T* room = at;
        at += n;
        return room;
    }
    void Release() {
        for (void* block : blocks) MemoryManager_Free(block);
        *this = {};
    }
};

// The objects of the loaded chunk and their names each share one block, made and freed once
// per load in place of one allocation per object and per name. The internal object, and a name
// that no longer fits, are allocated on their own. The event records and their code records
// are made in blocks of their own, taken as needed.
struct ObjectBlock {
    CObject* objects = nullptr;
    size_t capacity = 0, used = 0;
    char* names = nullptr;
    size_t namesSize = 0, namesUsed = 0;
    RecordBlocks<CEvent, 256> events;
    RecordBlocks<CCode, 64> codes;

    bool Holds(const CObject* object) const { return object >= objects && object < objects + used; }
    bool HoldsName(const char* name) const { return name >= names && name < names + namesUsed; }
    void Release() {
        MemoryManager_Free(objects);
        MemoryManager_Free(names);
        events.Release();
        codes.Release();
        *this = {};
    }
};
ObjectBlock s_block;

char* ObjectCopyName(const char* text) {
    if (!text || !*text) return nullptr;
    size_t n = std::strlen(text);
    char* copy;
    if (s_block.names && n < s_block.namesSize - s_block.namesUsed) {
        copy = s_block.names + s_block.namesUsed;
        s_block.namesUsed += n + 1;
    } else {
        copy = static_cast<char*>(MemoryManager_Alloc(n + 1, __FILE__, __LINE__, false));
    }
    std::memcpy(copy, text, n + 1);
    return copy;
}

bool ObjectFail(const char* format, uint32_t a, uint32_t b) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b);
    s_objectError = text;
    g_DebugConsole->Output("%s", text);
    FreeObjects();
    return false;
}

// The event lists of the entry being read, found once for both the count and the read.
struct EventList {
    const uint8_t* offsets;
    uint32_t events;
};
std::vector<EventList> s_eventLists;

// One entry of the chunk; false when it points outside the file.
bool ObjectLoadEntry(CObject* object, const DataFileView& file, uint32_t at, int32_t version) {
    DataCursor c(file, at, file.size);
    // The fixed fields are checked once and read in place: name, sprite, visible, managed,
    // solid, depth, persistent, parent, mask; then the physics fields of later versions.
    const size_t words = version >= 9 ? 21 : version >= 6 ? 18 : 9;
    const uint8_t* p = c.Bytes(4 * words);
    const char* name = nullptr;
    if (!p || !file.String(DataFile_U32At(p), &name)) return false;
    auto word = [p](int k) { return int32_t(DataFile_U32At(p + 4 * k)); };
    auto real = [p](int k) { return DataFile_F32At(p + 4 * k); };
    int32_t sprite = word(1);
    if ((uint32_t(sprite) & 0x70000000u) == 0) sprite = int32_t(uint32_t(sprite) & 0x7FFFFFFFu);
    const bool visible = word(2) != 0;
    const bool managed = word(3) != 0;
    const bool solid = word(4) != 0;
    object->m_depth = word(5);
    const bool persistent = word(6) != 0;
    object->m_parentIndex = word(7);
    object->m_mask = word(8);
    object->m_sprite = sprite;
    object->m_flags = OBJECT_MAY_ENTER_INDEX | (visible ? uint32_t(OBJECT_VISIBLE) : 0u) | (managed ? uint32_t(OBJECT_MANAGED) : 0u) |
                      (solid ? uint32_t(OBJECT_SOLID) : 0u) | (persistent ? uint32_t(OBJECT_PERSISTENT) : 0u);
    if (managed) g_SomeObjectManaged = true;
    if (version >= 6) {
        object->m_usesPhysics = word(9) != 0;
        object->m_sensor = word(10) != 0;
        object->m_shape = word(11);
        object->m_density = real(12);
        object->m_restitution = real(13);
        object->m_collisionGroup = word(14);
        object->m_linearDamping = real(15);
        object->m_angularDamping = real(16);
        const int32_t points = word(17);
        if (version >= 9) {
            object->m_friction = real(18);
            object->m_awake = word(19) != 0;
            object->m_kinematic = word(20) != 0;
        }
        if (points < 0 || uint64_t(points) * 8 > c.Left()) return false;
        object->m_pointCount = points;
        if (points > 0) {
            const uint8_t* at = c.Bytes(size_t(points) * 8);
            object->m_shapePoints = static_cast<ObjectPoint*>(
                MemoryManager_Alloc(sizeof(ObjectPoint) * size_t(points), __FILE__, __LINE__, false));
            for (int32_t i = 0; i < points; ++i, at += 8)
                object->m_shapePoints[i] = {DataFile_F32At(at), DataFile_F32At(at + 4)};
        }
    }
    object->m_name = ObjectCopyName(name);

    const uint32_t types = c.Count(4);
    if (types == 0) return c.Ok();  // most objects: no event lists
    const bool hasCode = g_CodeChunkRead || g_CompiledCodePresent;
    const uint8_t* typeTable = c.Bytes(size_t(types) * 4);
    if (!typeTable) return false;
    // Each type's list in place: its count of entries and their offsets, which must lie in the
    // file. The events are counted first so the records and the event map are each allocated once
    // (the map holds pointers into the records, which therefore never move).
    const uint8_t* data = file.data;
    std::vector<EventList>& lists = s_eventLists;
    lists.clear();
    uint64_t total = 0;
    for (uint32_t type = 0; type < types; ++type) {
        const size_t at = DataFile_U32At(typeTable + 4 * size_t(type));
        if (!file.Contains(at, 4)) return false;
        const uint32_t events = DataFile_U32At(data + at);
        if (!file.Contains(at + 4, size_t(events) * 4)) return false;
        lists.push_back({data + at + 4, events});
        total += events;
    }
    // Every event has a 4-byte offset of its own in the file; more events than that means lists
    // shared between types, which no writer makes: refused before the records are taken.
    if (total > file.size / 4) return false;
    OwnEvents& own = object->m_ownEvents;
    if (total > 0 && !(own.records = s_block.events.Room(size_t(total)))) return false;
    if (total > 4) object->m_events.Init(int(2 * total));
    for (uint32_t type = 0; type < types; ++type) {
        const auto [offsets, events] = lists[type];
        for (uint32_t e = 0; e < events; ++e) {
            // An entry: its subevent, its count of actions and their offsets; the first action's
            // code index lies 32 bytes into it.
            const size_t at = DataFile_U32At(offsets + 4 * size_t(e));
            if (!file.Contains(at, 8)) return false;
            const int32_t subevent = int32_t(DataFile_U32At(data + at));
            const uint32_t actions = DataFile_U32At(data + at + 4);
            if (size_t(actions) * 4 > file.size - at - 8) return false;
            int32_t codeIndex = -1;
            if (actions > 0) {
                DataFile_Touch(data + at + 8, 4);  // in the file, as the count fits
                const size_t action = DataFile_U32At(data + at + 8);
                if (!file.Contains(action, 36)) return false;
                codeIndex = int32_t(DataFile_U32At(data + action + 32));
            }
            if (own.count == total) return false;
            CEvent& event = *new (own.records + own.count++) CEvent();
            event.objectIndex = object->m_index;
            if (codeIndex != -1 && hasCode) event.code = new (s_block.codes.Room(1)) CCode(codeIndex, 0);
            object->m_events.Insert(Event_Key(int32_t(type), subevent), &event);
            ++s_eventGeneration;
            if (type == EVENT_COLLISION) object->m_hasCollisionEvents = true;
        }
    }
    return true;
}

}  // namespace

void Object_SetLogConsole(tagIConsole* console) { s_objectLog = console; }
const char* Object_LastLoadError() { return s_objectError.c_str(); }

// ---- CObject ----------------------------------------------------------------------------------

CObject::CObject(int32_t index) : m_index(index) {}

CObject::~CObject() {
    m_rowSeats.clear();  // the own list, emptied after this body, marks no row
    for (CEvent& event : m_ownEvents)
        if (event.code) event.code->~CCode();  // made in the load's code blocks
    if (!s_block.HoldsName(m_name)) MemoryManager_Free(m_name);
    MemoryManager_Free(m_shapePoints);
}

CEvent* CObject::FindEvent(int32_t type, int32_t subevent) const {
    CEvent* const* found = m_events.Find(Event_Key(type, subevent));
    return found ? *found : nullptr;
}

bool CObject::HasAnimationEnd() const {
    if (m_animationEndGeneration != s_eventGeneration) {
        m_hasAnimationEnd = HasEvent(EVENT_OTHER, EVENT_OTHER_ANIMATION_END);
        m_animationEndGeneration = s_eventGeneration;
    }
    return m_hasAnimationEnd;
}

void CObject::InheritEvents() {
    CObject* parent = ObjectInheritsFrom(this);
    // A parent that holds every event further up (it has inherited, or has nothing above) is taken
    // whole: its map copied, this object's own events over it.
    if (parent && (parent->m_eventsInherited || !ObjectInheritsFrom(parent))) {
        m_events.Underlay(parent->m_events);
        m_hasCollisionEvents |= parent->m_hasCollisionEvents;
    } else {
        // The map is sized once for every event up the chain (one this object overrides counts
        // twice), not grown by doubling on the way.
        uint32_t total = m_events.Count();
        for (const CObject* ancestor = parent; ancestor; ancestor = ObjectInheritsFrom(ancestor)) {
            total += ancestor->m_events.Count();
            if (ancestor->m_eventsInherited) break;
        }
        m_events.Reserve(total);
        for (CObject* ancestor = parent; ancestor; ancestor = ObjectInheritsFrom(ancestor)) {
            for (const auto& event : ancestor->m_events)
                if (m_events.InsertIfAbsent(event.k, event.v) && int32_t(event.k >> 32) == EVENT_COLLISION)
                    m_hasCollisionEvents = true;
            // An ancestor that has inherited already holds every event further up: nothing more to add.
            if (ancestor->m_eventsInherited) break;
        }
    }
    m_eventsInherited = true;
    ++s_eventGeneration;
}

uint64_t CObject::ExpandCollisionEvents() {
    if (m_flags & OBJECT_COLLISIONS_EXPANDED) return 0;
    m_flags |= OBJECT_COLLISIONS_EXPANDED;
    // Most objects have no collision event, own or inherited (an heir holds its parent's).
    if (!m_hasCollisionEvents) return 0;

    uint64_t added = 0;
    auto& collected = s_expand.collected;
    collected.clear();
    CollisionsHeld& held = s_collisionsHeld;
    held.Begin(uint32_t(s_objectCount));
    uint64_t reached = 0;  // the descendants the walks below may enter; fewer where they meet
    for (const auto& event : m_events) {
        if (int32_t(event.k >> 32) != EVENT_COLLISION) continue;
        held.Note(uint32_t(event.k));
        CObject* other = Object_Find(int32_t(uint32_t(event.k)));
        if (other && other->m_childCount > 0) {
            collected.push_back({event.v, ChildrenOf(other)});
            reached += other->m_descendantCount;
        }
    }
    // Sized once for all it may enter (one entry an object at most), not grown by doubling on the way.
    m_events.Reserve(m_events.Count() + uint32_t(std::min<uint64_t>(reached, uint64_t(s_objectCount))));
    auto& stack = s_expand.stack;
    for (const ExpandScratch::Pending& p : collected) {
        stack.assign(1, p.children);
        while (!stack.empty()) {
            const ChildRun run = stack.back();
            stack.pop_back();
            const ChildEntry* child = s_childLists.data() + run.first;
            for (const ChildEntry* end = child + run.count; child != end; ++child) {
                const uint32_t index = uint32_t(child->index);
                if (held.Holds(m_events, index)) continue;
                m_events.Insert(Event_Key(EVENT_COLLISION, child->index), p.event);
                held.Note(index);
                ++added;
                if (child->children.count > 0) stack.push_back(child->children);  // an empty run adds nothing
            }
        }
    }
    // Nothing of the parent's expanded map is missing here, so none of it is copied, nor need the
    // parent be expanded first: this map started with every key the parent's started with (the
    // inheritance), and a key the parent's expansion reached below one of those, this one reaches
    // too. The walk down stops only at a key already held, and every held key is itself walked
    // from (a collision this object names, with children, is collected; an entered key is
    // pushed), so the walk goes on below it.
    return added;
}

// ---- Table ------------------------------------------------------------------------------------

bool Object_LoadChunk(const uint8_t* payload, uint32_t size, const uint8_t* file, size_t fileSize, int32_t version,
                      ObjectLinking linking) {
    FreeObjects();
    s_objectError.clear();
    // Linked in place with no worker to take it, or none to run beside this thread (one core),
    // or with a log to write the linking's time to: the time line comes out between the load's
    // lines where it always has.
    if (!g_JobManager || ObjectLog() != g_NullConsole || Thread_AvailableCores() < 2) linking = ObjectLinking::InPlace;
    // The worker's job goes out before the entries are read; a chunk that fails calls it off.
    struct AheadJob {
        std::shared_ptr<LinkingJob> job;
        ~AheadJob() {
            if (job) job->Cancel();
        }
    } ahead{linking == ObjectLinking::OnWorker ? QueueLinkingAhead() : nullptr};
    if (!ahead.job) linking = ObjectLinking::InPlace;  // no worker could take it
    const DataFileView view{const_cast<uint8_t*>(file), fileSize};
    const size_t begin = size_t(payload - file);
    DataCursor c(view, begin, begin + size);
    const uint32_t count = c.Count(4);
    const uint8_t* offsets = c.Bytes(size_t(count) * 4);
    if (!offsets) return ObjectFail("Malformed OBJT chunk: its count of %u runs past the chunk (%u bytes)\n", count, size);
    size_t present = 0, slots = 0;
    DataFile_ForEachOffset(offsets, count, [&present, &slots](uint32_t i, uint32_t) { ++present, slots = size_t(i) + 1; });
    // The index table is sized once for the chunk's objects, not grown one object at a time.
    s_objectsByIndex.assign(std::min<size_t>(slots, kIndexedObjects), nullptr);
    PublishIndex();
    if (present > 0) {
        s_block.objects = static_cast<CObject*>(MemoryManager_Alloc(sizeof(CObject) * present, __FILE__, __LINE__, false));
        s_block.capacity = present;
        s_block.namesSize = present * 32;  // most names fit; a longer run falls back per name
        s_block.names = static_cast<char*>(MemoryManager_Alloc(s_block.namesSize, __FILE__, __LINE__, false));
        if (!s_block.objects || !s_block.names) {
            s_block.Release();
            return ObjectFail("Malformed OBJT chunk: %u objects (%u bytes) do not fit in memory\n", count, size);
        }
    }
    bool ok = true;
    uint32_t badSlot = 0, badAt = 0;
    DataFile_ForEachOffset(offsets, count, [&](uint32_t i, uint32_t at) {
        if (!ok) return;
        CObject* object = new (s_block.objects + s_block.used++) CObject(int32_t(i));
        if (!ObjectLoadEntry(object, view, at, version)) {
            object->~CObject();
            --s_block.used;
            ok = false, badSlot = i, badAt = at;
            return;
        }
        ObjectInsert(object);
    });
    if (!ok) return ObjectFail("Malformed OBJT chunk: object %u at %u lies outside the file\n", badSlot, badAt);
    s_objectCount = int32_t(count);
    EventLinking events = LinkParents();
    // No worker has taken the job up while the entries were read: none is free beside this
    // thread (a busy machine), and the wait for one at the chunks' end cost more than linking here.
    // The job is called off as the chunk's read ends.
    if (linking == ObjectLinking::OnWorker && !ahead.job->started.load(std::memory_order_acquire))
        linking = ObjectLinking::InPlace;
    if (linking == ObjectLinking::InPlace) LogLinkTime(LinkEvents(events));
    auto* internal = new CObject(int32_t(count));
    std::string name = kInternalPrefix + std::to_string(count);
    internal->m_name = ObjectCopyName(name.c_str());
    ObjectInsert(internal);
    s_objectCount = int32_t(count) + 1;
    // The internal object is in the table before the job starts, so the table stays as it is
    // while the job looks objects up. It changes nothing the job does: it has no parent, no
    // events and no children, and no object's parent link reaches it (the parents are linked).
    if (linking == ObjectLinking::OnWorker) {
        std::shared_ptr<LinkingJob> job = std::move(ahead.job);
        s_linking = job;
        Game_AwaitAtChunksEnd(Object_AwaitLinking);
        job->HandOver(std::move(events));
    }
    return true;
}

void Object_LinkParents() { LogLinkTime(LinkEvents(LinkParents())); }

void Object_AwaitLinking() {
    if (!s_linking) return;
    const std::shared_ptr<LinkingJob> job = std::move(s_linking);
    job->Await();
}

namespace {
EventLinking LinkParents() {
    // Only objects with a parent enter the loop check and the inheritance, and only they
    // and the objects with collision events in the expansion: the others are passed over (and
    // marked expanded at once), in table order.
    std::vector<CObject*> heirs, expanding;
    ObjectVisitAll([&heirs, &expanding](CObject* object) {
        CObject* parent = nullptr;
        if (uint32_t(object->m_parentIndex) <= kParentIndexLimit) {
            parent = Object_Find(object->m_parentIndex);
            if (parent) {
                object->m_parent = parent;
                parent->m_children.Insert(object->m_index, object);
            }
        }
        if (parent || object->m_parentIndex > int32_t(kParentIndexLimit)) {
            heirs.push_back(object);
            expanding.push_back(object);
        } else if (object->m_hasCollisionEvents) {
            expanding.push_back(object);
        } else {
            object->m_flags |= OBJECT_COLLISIONS_EXPANDED;  // nothing to expand
        }
    });
    // A parent chain that loops would make every upward walk endless: the object that closes
    // the loop loses its parent. The walk is the inheritance's own, so a loop through parents
    // beyond the link limit is cut too.
    const int32_t limit = s_objectCount + 1;
    for (CObject* object : heirs) {
        int32_t steps = 0;
        for (CObject* at = ObjectInheritsFrom(object); at; at = ObjectInheritsFrom(at))
            if (++steps > limit || at == object) {
                g_DebugConsole->Output("Object %d is its own ancestor: its parent is dropped\n", object->m_index);
                if (object->m_parent) object->m_parent->m_children.Delete(object->m_index);
                object->m_parent = nullptr;
                object->m_parentIndex = -1;
                break;
            }
    }
    // Shallower heirs inherit first, so that each finds its parent holding every event above it.
    std::vector<uint32_t> depths(heirs.size());
    uint32_t deepest = 0;
    for (size_t i = 0; i < heirs.size(); ++i) {
        for (const CObject* at = ObjectInheritsFrom(heirs[i]); at; at = ObjectInheritsFrom(at)) ++depths[i];
        deepest = std::max(deepest, depths[i]);
    }
    if (deepest > 1) {
        std::vector<CObject*> byDepth;
        byDepth.reserve(heirs.size());
        for (uint32_t depth = 1; depth <= deepest; ++depth)
            for (size_t i = 0; i < heirs.size(); ++i)
                if (depths[i] == depth) byDepth.push_back(heirs[i]);
        heirs.swap(byDepth);
    }
    LayOutChildLists();
    return {std::move(heirs), std::move(expanding)};
}

void LayOutChildLists() {
    uint32_t total = 0;
    ObjectVisitAll([&total](CObject* object) {
        object->m_childFirst = total;
        object->m_childCount = object->m_children.Count();
        object->m_descendantCount = 0;
        total += object->m_childCount;
    });
    // The parent links are loop-free by now, and each is its parent's child entry.
    ObjectVisitAll([](const CObject* object) {
        for (CObject* above = object->m_parent; above; above = above->m_parent) ++above->m_descendantCount;
    });
    s_childLists.resize(total);
    ObjectVisitAll([](const CObject* object) {
        ChildEntry* entry = s_childLists.data() + object->m_childFirst;
        for (const auto& child : object->m_children) *entry++ = {child.k, ChildrenOf(child.v)};
    });
}

int64_t LinkEvents(const EventLinking& linking) {
    const int64_t start = Clock_MonotonicMicroseconds();
    for (CObject* object : linking.heirs) object->InheritEvents();
    CObject* const* expanding = linking.expanding.data();
    s_eventGeneration += ExpandObjects(expanding, expanding + linking.expanding.size());
    return Clock_MonotonicMicroseconds() - start;
}

uint64_t ExpandObjects(CObject* const* begin, CObject* const* end) {
    uint64_t added = 0;
    for (CObject* const* at = begin; at != end; ++at) {
        CObject* object = *at;
        if (!object->m_parent && !object->m_hasCollisionEvents) {
            object->m_flags |= OBJECT_COLLISIONS_EXPANDED;  // its parent was dropped, or lies beyond the link limit
            continue;
        }
        added += object->ExpandCollisionEvents();
    }
    return added;
}

void LogLinkTime(int64_t micros) { ObjectLog()->Output("Collision Event time(microsecs)=%ld\n", long(micros)); }

bool LinkingJob::InheritUnlessTaken() {
    uint8_t waiting = kWaiting;
    if (!phase.compare_exchange_strong(waiting, kInheriting, std::memory_order_acquire)) return false;
    for (CObject* object : linking.heirs) object->InheritEvents();
    slices = SliceCount();
    slicesLeft.store(slices, std::memory_order_relaxed);
    if (slices == 0) done.store(true, std::memory_order_relaxed);
    phase.store(kExpanding, std::memory_order_release);
    phase.notify_all();
    return true;
}

bool LinkingJob::AwaitHandOver() {
    // The parents are linked a few hundred microseconds after the job is queued: the worker
    // looks at the phase for up to a millisecond before it sleeps on it, as a sleep's wake-up
    // costs about as long as linking the parents.
    constexpr int64_t kLookMicros = 1000;
    const int64_t until = Clock_MonotonicMicroseconds() + kLookMicros;
    uint8_t now = phase.load(std::memory_order_acquire);
    for (int spin = 0; now == kAhead; now = phase.load(std::memory_order_acquire)) {
        if (++spin % 64 == 0 && Clock_MonotonicMicroseconds() >= until) {
            for (; now == kAhead; now = phase.load(std::memory_order_acquire)) phase.wait(now, std::memory_order_acquire);
            break;
        }
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    return now != kCancelled;
}

void LinkingJob::HandOver(EventLinking&& events) {
    linking = std::move(events);
    phase.store(kWaiting, std::memory_order_release);
    phase.notify_all();
}

void LinkingJob::Cancel() {
    phase.store(kCancelled, std::memory_order_release);
    phase.notify_all();
}

void LinkingJob::ExpandSlices() {
    CObject* const* objects = linking.expanding.data();
    const size_t count = linking.expanding.size();
    for (uint32_t slice = nextSlice.fetch_add(1, std::memory_order_relaxed); slice < slices;
         slice = nextSlice.fetch_add(1, std::memory_order_relaxed)) {
        const size_t from = size_t(slice) * kSliceObjects;
        added.fetch_add(ExpandObjects(objects + from, objects + std::min(count, from + kSliceObjects)),
                        std::memory_order_relaxed);
        if (slicesLeft.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            s_eventGeneration += added.load(std::memory_order_relaxed);
            done.store(true, std::memory_order_release);
            done.notify_all();
        }
    }
}

void LinkingJob::Await() {
    InheritUnlessTaken();  // a job not started yet is inherited here
    for (uint8_t now = phase.load(std::memory_order_acquire); now != kExpanding; now = phase.load(std::memory_order_acquire))
        phase.wait(now, std::memory_order_acquire);
    ExpandSlices();  // the slices no worker has taken yet
    while (!done.load(std::memory_order_acquire)) done.wait(false, std::memory_order_acquire);
}

// Queues a job running `run` over a share of the linking job; false when none could be queued.
bool QueueLinkingJob(const std::shared_ptr<LinkingJob>& job, JobFunction run, const char* tag) {
    auto* owner = new std::shared_ptr<LinkingJob>(job);
    if (g_JobManager->AddJob(run, tag, owner) != -1) return true;
    delete owner;
    return false;
}

void RunExpansionJob(void* argument) {
    const std::unique_ptr<std::shared_ptr<LinkingJob>> job(static_cast<std::shared_ptr<LinkingJob>*>(argument));
    (*job)->ExpandSlices();
}

// The inheritance, then the expansion with as many workers as there are slices beside this one.
void RunLinkingJob(void* argument) {
    const std::unique_ptr<std::shared_ptr<LinkingJob>> job(static_cast<std::shared_ptr<LinkingJob>*>(argument));
    LinkingJob& linking = **job;
    linking.started.store(true, std::memory_order_release);
    if (!linking.AwaitHandOver() || !linking.InheritUnlessTaken()) return;
    const int helpers = std::min(g_JobManager->WorkerCount(), int(linking.slices)) - 1;
    for (int i = 0; i < helpers; ++i) QueueLinkingJob(*job, RunExpansionJob, "ObjectExpansion");
    linking.ExpandSlices();
}

std::shared_ptr<LinkingJob> QueueLinkingAhead() {
    auto job = std::make_shared<LinkingJob>();
    return QueueLinkingJob(job, RunLinkingJob, "ObjectLinking") ? job : nullptr;
}
}  // namespace

bool Object_Prepare() {
    ObjectLog()->Output("Preparing %d objects:\n", s_objectCount);
    return true;
}

uint64_t Object_EventGeneration() { return s_eventGeneration; }

bool Object_Exists(int32_t index) { return Object_Find(index) != nullptr; }

CObject* const* g_ObjectsByIndex = nullptr;
uint32_t g_ObjectsIndexed = 0;

CObject* Object_FindUnindexed(int32_t index) {
    if (uint32_t(index) < kIndexedObjects) return nullptr;
    for (CObject* object : s_objectBuckets[index & (kObjectBuckets - 1)])
        if (object->m_index == index) return object;
    return nullptr;
}

const char* Object_GetName(int32_t index) {
    CObject* object = Object_Find(index);
    return object ? (object->m_name ? object->m_name : "") : "<undefined>";
}

int32_t Object_FindByName(const char* name) {
    if (!name) return -1;
    const int32_t* known = ObjectNames().Find(name);
    if (!known) return -1;
    if (const CObject* object = Object_Find(*known); object && object->m_name && std::strcmp(object->m_name, name) == 0)
        return *known;
    for (const auto& bucket : s_objectBuckets)  // a name changed in place
        for (CObject* object : bucket)
            if (object->m_name && std::strcmp(object->m_name, name) == 0) return object->m_index;
    return -1;
}

void Object_CollectIndices(std::vector<int32_t>* out) {
    for (const auto& bucket : s_objectBuckets)
        for (CObject* object : bucket)
            if (!object->m_name || std::strncmp(object->m_name, kInternalPrefix, sizeof kInternalPrefix - 1) != 0)
                out->push_back(object->m_index);
}

int32_t Object_Count() { return s_objectCount; }

void Object_ForEach(void (*visit)(CObject*, void*), void* user) {
    ObjectVisitAll([visit, user](CObject* object) { visit(object, user); });
}

void Object_FreeAll() {
    FreeObjects();
    s_objectLog = nullptr;  // the shell's console of this run; the next run names its own
}

namespace {
void FreeObjects() {
    Object_AwaitLinking();
    ++s_eventGeneration;
    Object_FreeEventRows();
    for (auto& bucket : s_objectBuckets) {
        for (CObject* object : bucket) {
            // Instances still in the lists lose their object rather than keep a dangling one.
            for (auto* n = object->m_instances.First(); n; n = n->next) {
                if (n->item->m_object == object) n->item->m_object = nullptr;
                if (n->item->m_previousObject == object) n->item->m_previousObject = nullptr;
            }
            if (s_block.Holds(object))
                object->~CObject();
            else
                delete object;
        }
        bucket.clear();
    }
    s_objectsByIndex.clear();
    PublishIndex();
    s_childLists.clear();
    s_objectsByName.Clear();
    s_objectsNamed = false;
    s_block.Release();
    s_objectCount = 0;
    g_SomeObjectManaged = false;
    // The index admitted the objects just freed; the next game's objects start outside it.
    Instance_Services().allObjectsInCollisionIndex = false;
}
}  // namespace

void Object_ClearAllInstanceLists() {
    Object_ForEach(
        [](CObject* object, void*) {
            object->m_instances.Clear();
            object->m_allInstances.Clear();
        },
        nullptr);
}

// ---- Event rows -------------------------------------------------------------------------------

namespace {

EventRow s_rows[EVENT_TYPE_COUNT][EVENT_SUBEVENT_COUNT];
bool s_rowsHeld = false;  // some row holds a block

size_t RowWords(int32_t positions) { return size_t(positions + 63) >> 6; }

void RowMark(EventRow& row, int32_t position, bool occupied) {
    const uint64_t bit = uint64_t(1) << (position & 63);
    uint64_t& word = row.occupied[position >> 6];
    word = occupied ? word | bit : word & ~bit;
}

void RowAppend(EventRow& row, CObject* object) {
    if (row.count == row.capacity) {
        const size_t words = RowWords(row.capacity);
        row.capacity += 5;
        row.objects = static_cast<int32_t*>(
            MemoryManager_Realloc(row.objects, sizeof(int32_t) * size_t(row.capacity), __FILE__, __LINE__));
        row.records = static_cast<CObject**>(
            MemoryManager_Realloc(row.records, sizeof(CObject*) * size_t(row.capacity), __FILE__, __LINE__));
        if (RowWords(row.capacity) != words) {
            row.occupied = static_cast<uint64_t*>(MemoryManager_Realloc(
                row.occupied, sizeof(uint64_t) * RowWords(row.capacity), __FILE__, __LINE__));
            row.occupied[RowWords(row.capacity) - 1] = 0;
        }
        s_rowsHeld = true;
    }
    const int32_t position = row.count++;
    row.records[position] = object;
    row.objects[position] = object->m_index;
    RowMark(row, position, object->m_instances.Count() > 0);
    object->m_rowSeats.push_back({&row, position});
}

void ForgetRowSeats() {
    ObjectVisitAll([](CObject* object) { object->m_rowSeats.clear(); });
}

// The rows are built for these event types, up to their last subevent.
struct RowKind {
    int32_t type, lastSubevent;
};
constexpr RowKind kRowKinds[] = {{EVENT_CREATE, 0},       {EVENT_DESTROY, 0},    {EVENT_ALARM, 12},  {EVENT_STEP, 16},
                                 {EVENT_KEYBOARD, 128},   {EVENT_MOUSE, 128},    {EVENT_OTHER, 128}, {EVENT_KEYPRESS, 128},
                                 {EVENT_KEYRELEASE, 128}, {EVENT_GESTURE, 128},  {EVENT_DRAW, 77},   {EVENT_PRECREATE, 0}};

}  // namespace

void Object_BuildEventRows() {
    int32_t lastSubevent[EVENT_TYPE_COUNT];
    std::fill(std::begin(lastSubevent), std::end(lastSubevent), -1);
    for (const RowKind& kind : kRowKinds) {
        lastSubevent[kind.type] = kind.lastSubevent;
        for (EventRow& row : s_rows[kind.type]) row.count = 0;
    }
    ForgetRowSeats();
    // Each object once, in index order, with each of its events (its own and inherited), so every
    // row lists its objects in ascending order. A walk over every index per row would cost the
    // rows times the index range, and indices run far past the objects present.
    for (int32_t i = 0; i < s_objectCount; ++i) {
        CObject* object = Object_Find(i);
        if (!object) continue;
        for (const auto& entry : object->m_events) {
            const int32_t type = int32_t(entry.k >> 32), sub = int32_t(uint32_t(entry.k));
            if (type < 0 || type >= EVENT_TYPE_COUNT || sub < 0 || sub > lastSubevent[type]) continue;
            if (entry.v && (entry.v->code || type == EVENT_ALARM)) RowAppend(s_rows[type][sub], object);
        }
    }
    Instance_Services().collisionPairs();
}

void Object_FreeEventRows() {
    if (!s_rowsHeld) return;  // every load frees the rows first, mostly before any were built
    s_rowsHeld = false;
    ForgetRowSeats();
    for (auto& type : s_rows)
        for (EventRow& row : type)
            if (row.objects) {  // most rows are empty: skip the allocator for them
                MemoryManager_Free(row.objects);
                MemoryManager_Free(row.records);
                MemoryManager_Free(row.occupied);
                row = EventRow{};
            }
}

void Object_MarkOccupied(CObject* object, bool occupied) {
    for (const CObject::RowSeat& seat : object->m_rowSeats) RowMark(*seat.row, seat.position, occupied);
}

const EventRow& Object_EventRow(int32_t type, int32_t subevent) {
    static const EventRow kEmpty;
    if (type < 0 || type >= EVENT_TYPE_COUNT || subevent < 0 || subevent >= EVENT_SUBEVENT_COUNT) return kEmpty;
    return s_rows[type][subevent];
}
