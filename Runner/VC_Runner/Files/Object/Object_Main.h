// The objects of the game: the object chunk, the object table, parents, merged event maps,
// expanded collision events, the event rows the update phases walk, and instance iteration
// by target.
#pragma once

#include "Hash.h"
#include "Object_Lists.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CCode;
struct CInstance;
struct QBObjectBase;
struct tagIConsole;

enum EventType : int32_t {
    EVENT_CREATE = 0,
    EVENT_DESTROY = 1,
    EVENT_ALARM = 2,
    EVENT_STEP = 3,
    EVENT_COLLISION = 4,
    EVENT_KEYBOARD = 5,
    EVENT_MOUSE = 6,
    EVENT_OTHER = 7,
    EVENT_DRAW = 8,
    EVENT_KEYPRESS = 9,
    EVENT_KEYRELEASE = 10,
    EVENT_CLEANUP = 12,
    EVENT_GESTURE = 13,
    EVENT_PRECREATE = 14,
};
constexpr int32_t EVENT_TYPE_COUNT = 15;
constexpr int32_t EVENT_SUBEVENT_COUNT = 256;
constexpr int32_t EVENT_OTHER_ANIMATION_END = 7;  // Other's subevent for an image's wrap

enum ObjectSettingFlags : uint32_t {
    OBJECT_SOLID = 0x1,
    OBJECT_VISIBLE = 0x2,
    OBJECT_PERSISTENT = 0x4,
    OBJECT_COLLISION_PARTICIPANT = 0x8,
    OBJECT_MAY_ENTER_INDEX = 0x10,
    OBJECT_COLLISION_QUERIED = 0x20,
    OBJECT_COLLISIONS_EXPANDED = 0x40,
    OBJECT_MANAGED = 0x80,
};

constexpr uint64_t Event_Key(int32_t type, int32_t subevent) {
    return uint64_t(uint32_t(type)) << 32 | uint32_t(subevent);
}

// One event of an object; an inherited event is the ancestor's very record.
struct CEvent {
    CCode* code = nullptr;  // owned by the defining object; null runs nothing
    int32_t objectIndex = -1;  // the object whose chunk entry defined it
};

// Event-map keys: the golden-ratio multiply, upper half, plus one. No event has type 0xFFFFFFFF
// (the loader's types count from 0, the others are named), so its key marks an empty entry.
struct CEventKey {
    static constexpr uint64_t kEmpty = ~uint64_t(0);
    static uint32_t Hash(uint64_t k) { return uint32_t((k * 0x9E3779B97F4A7C55ull) >> 32) + 1u; }
    static bool Equal(uint64_t a, uint64_t b) { return a == b; }
};

// The records an object defined, made in its load's blocks: they never move (its event map
// points at them) and go with the load. Empty for an object made outside a load.
struct OwnEvents {
    CEvent* records = nullptr;
    uint32_t count = 0;

    size_t size() const { return count; }
    CEvent* begin() const { return records; }
    CEvent* end() const { return records + count; }
    CEvent& operator[](size_t i) const { return records[i]; }
};

struct CObject;
struct EventRow;
using ObjectEventMap = CHashMap<uint64_t, CEvent*, CEventKey>;
using ObjectChildMap = CHashMap<int32_t, CObject*>;

struct ObjectPoint {
    float x, y;
};

struct CObject {
    explicit CObject(int32_t index);
    ~CObject();
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    CEvent* FindEvent(int32_t type, int32_t subevent) const;
    bool HasEvent(int32_t type, int32_t subevent) const { return FindEvent(type, subevent) != nullptr; }
    // HasEvent(EVENT_OTHER, EVENT_OTHER_ANIMATION_END), Animation End, own or inherited: every image's wrap asks, and
    // most objects have none. Remembered until the objects or their events change.
    bool HasAnimationEnd() const;
    bool IsDescendantOf(int32_t index) const;
    void AddInstance(CInstance* instance);
    void RemoveInstance(CInstance* instance);
    void InheritEvents();
    // Enters, for each collision event with an object that has children, the same event for
    // every descendant not held already; the entries it added. Reads no other object's events.
    uint64_t ExpandCollisionEvents();

    char* m_name = nullptr;  // owned; null when the file gives none
    CObject* m_parent = nullptr;
    ObjectChildMap m_children{4};
    // Where the parents' linking laid out m_children as its walk gives them, for the collision
    // expansion, which walks the same children over and over; none until then.
    uint32_t m_childFirst = 0;
    uint32_t m_childCount = 0;
    uint32_t m_descendantCount = 0;  // the children, theirs, and so on down, as that linking left them
    ObjectEventMap m_events{8};
    OwnEvents m_ownEvents;  // the records this object defined
    ObjectPoint* m_shapePoints = nullptr;  // owned
    bool m_hasCollisionEvents = false;  // m_events holds a collision event (kept by the loader's passes)
    bool m_eventsInherited = false;  // InheritEvents has run: m_events holds every ancestor's too
    mutable bool m_hasAnimationEnd = false;  // HasAnimationEnd's answer while the generation below holds
    mutable uint64_t m_animationEndGeneration = UINT64_MAX;
    bool m_usesPhysics = false;
    bool m_sensor = false;
    bool m_awake = true;
    bool m_kinematic = false;
    int32_t m_shape = 0;
    int32_t m_collisionGroup = 0;
    float m_density = 0;
    float m_restitution = 0;
    float m_linearDamping = 0;
    float m_angularDamping = 0;
    float m_friction = 0.2f;
    int32_t m_pointCount = 0;
    InstanceList m_instances{this};  // own; its turning empty or not marks the object in its rows
    InstanceList m_allInstances;  // own and every descendant's
    uint32_t m_flags = OBJECT_MAY_ENTER_INDEX | OBJECT_VISIBLE;
    int32_t m_sprite = -1;
    int32_t m_depth = 0;
    int32_t m_parentIndex = -1;
    int32_t m_mask = -1;
    int32_t m_index;
    // The rows this object sits in, and its place in each.
    struct RowSeat {
        EventRow* row;
        int32_t position;
    };
    std::vector<RowSeat> m_rowSeats;
};

// Any object's entry marked managed raises this.
extern bool g_SomeObjectManaged;

// Reads the chunk body (payload inside the whole file, whose absolute offsets the entries
// use); version is the data file's format version. Links parents and appends the internal
// object. False, with the table left empty and the reason on the console, when the chunk
// points outside the file.
// OnWorker: the events' inheritance and collision expansion go on on a job worker while the
// loader reads the chunks after this one, which it is told to wait for (Object_AwaitLinking);
// the parents and children are linked before this returns. In place when there are no job
// workers, the process may run on one core only, the log console is set, or no worker has taken
// the job up by the end of the entries. Only a reader of the loader's second pass may ask for it;
// the program's links in place (a worker beside the loader was slower on a busy machine).
enum class ObjectLinking : uint8_t { InPlace, OnWorker };
bool Object_LoadChunk(const uint8_t* payload, uint32_t size, const uint8_t* file, size_t fileSize, int32_t version,
                      ObjectLinking linking = ObjectLinking::InPlace);
// Returns once the linking the last load left on a worker is done; at once when none is.
// Freeing the objects waits too.
void Object_AwaitLinking();
// Logs "Preparing %d objects:\n" to the console the shell chose.
bool Object_Prepare();
void Object_SetLogConsole(tagIConsole* console);
// Why the last Object_LoadChunk failed; "" after a good load.
const char* Object_LastLoadError();
void Object_LinkParents();
bool Object_Exists(int32_t index);
// The objects by index, for the indices below g_ObjectsIndexed (null where none has it): a
// creation, an ancestry test and a collision query each find objects, every step. Other indices
// are looked for by Object_FindUnindexed.
extern CObject* const* g_ObjectsByIndex;
extern uint32_t g_ObjectsIndexed;
CObject* Object_FindUnindexed(int32_t index);
inline CObject* Object_Find(int32_t index) {
    const uint32_t at = uint32_t(index);
    return at < g_ObjectsIndexed ? g_ObjectsByIndex[at] : Object_FindUnindexed(index);
}
// The object a target number names: null for all, self, other, noone and instance ids (100000 up).
inline CObject* Object_OfTarget(int32_t target) { return target >= 0 && target < 100000 ? Object_Find(target) : nullptr; }
// "<undefined>" for an index without an object; the shell hands it to the runtime.
const char* Object_GetName(int32_t index);
int32_t Object_FindByName(const char* name);
void Object_CollectIndices(std::vector<int32_t>* out);
int32_t Object_Count();  // entries of the chunk plus the internal object
// Changes whenever an object is added or freed or an object's event table changes: an answer
// about the events of all objects holds while it stays the same.
uint64_t Object_EventGeneration();
// The end of a run: every object freed and the log console forgotten.
void Object_FreeAll();
void Object_ClearAllInstanceLists();
// Visits every object in table order.
void Object_ForEach(void (*visit)(CObject*, void*), void* user);

// ---- Event rows ---------------------------------------------------------------------------

struct EventRow {
    int32_t count = 0;
    int32_t capacity = 0;
    int32_t* objects = nullptr;  // ascending object indices
    // The same objects as Object_Find finds them; the rows go before their objects do.
    CObject** records = nullptr;
    // A bit per position, set while the object there has instances of its own: most objects of
    // a row have none, and a walk would otherwise read each one's list to learn it.
    uint64_t* occupied = nullptr;

    bool Occupied(int32_t r) const { return occupied[r >> 6] >> (r & 63) & 1u; }
    // The first position from r on whose object has instances of its own; count when none.
    int32_t NextOccupied(int32_t r) const {
        if (r >= count) return count;
        int32_t word = r >> 6;
        uint64_t bits = occupied[word] & (~uint64_t(0) << (r & 63));
        const int32_t words = (count + 63) >> 6;
        while (!bits) {
            if (++word == words) return count;
            bits = occupied[word];
        }
        // Bits past the count may stay from a longer build of the row.
        const int32_t at = (word << 6) + __builtin_ctzll(bits);
        return at < count ? at : count;
    }
};
// Marks the object in each of its rows as having instances of its own, or not.
void Object_MarkOccupied(CObject* object, bool occupied);
void Object_BuildEventRows();
void Object_FreeEventRows();
const EventRow& Object_EventRow(int32_t type, int32_t subevent);

// ---- Instance iteration by target ---------------------------------------------------------

constexpr int32_t TARGET_SELF = -1;
constexpr int32_t TARGET_OTHER = -2;
constexpr int32_t TARGET_ALL = -3;
constexpr int32_t TARGET_NOONE = -4;
constexpr int32_t TARGET_GLOBAL = -5;

class InstanceIterator {
public:
    void Init(int32_t target, QBObjectBase* self, QBObjectBase* other, bool includeDeactivated);
    // Init with the deactivated instances included, for a caller that counts only the instances
    // that are not inactive: the inactive ones are left out, the rest come in the same order. A
    // single target (self, other, global, an id) comes as it is.
    void InitActive(int32_t target, QBObjectBase* self, QBObjectBase* other);
    // The current match, or null when the iteration is over.
    QBObjectBase* Current();
    void Next();

private:
    bool Matches(CInstance* instance) const;
    // Whether the walk yields the instance: always, or for InitActive while it is not inactive.
    bool Counts(const CInstance* instance) const;
    void Collect(int phase);
    // The first instance of the inactive list that the walk yields, once its links are laid.
    CInstance* FirstInactiveMatch() const;
    static bool InactiveListAsleep();

    InstanceList::Node* m_node = nullptr;
    CInstance* m_roomInstance = nullptr;
    CObject* m_object = nullptr;
    QBObjectBase* m_single = nullptr;
    int32_t m_target = TARGET_NOONE;
    int32_t m_phase = 0;
    size_t m_position = 0;
    bool m_includeDeactivated = false;
    bool m_activeOnly = false;
    std::vector<CInstance*> m_pending;  // the pending list of phases 1 and 2, taken at the phase start
};
