#include "Object_Event.h"

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Record.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "Script_Main.h"

#include <iterator>
#include <vector>

namespace {

int32_t s_eventDepth = 0;

// Counts one nested dispatch for as long as it lives, also across an unwinding error.
class EventDepthScope {
public:
    EventDepthScope() { ++s_eventDepth; }
    ~EventDepthScope() { --s_eventDepth; }
    EventDepthScope(const EventDepthScope&) = delete;
    EventDepthScope& operator=(const EventDepthScope&) = delete;
};

// Gives back, for as long as it lives, the level a walk holds for its direct calls, around a
// call that counts its own.
class EventDepthRelease {
public:
    EventDepthRelease() { --s_eventDepth; }
    ~EventDepthRelease() { ++s_eventDepth; }
    EventDepthRelease(const EventDepthRelease&) = delete;
    EventDepthRelease& operator=(const EventDepthRelease&) = delete;
};

// Moves whenever the frame loop sets its pending room; the answer of roomChangePending holds
// until it moves.
uint64_t s_pendingRoomMoves = 0;

void EventTrace(const char* what, int64_t a, int64_t b) {
    if (auto* trace = Event_Services().trace) trace(what, a, b);
}

bool EventRoomChangePending() { return Event_Services().roomChangePending(); }
bool EventHasRoom() { return Event_Services().hasRoom(); }
bool EventRoomPersistent() { return Event_Services().roomPersistent(); }

// While a room change is pending only persistent instances, or any in a persistent room, get
// events, and only those that belong to leaving or entering a room.
bool EventAdmitted(const CInstance* instance, int32_t type) {
    if (type == EVENT_CLEANUP) return !g_ErrorPending;
    if (!EventRoomChangePending()) return true;
    if (!(instance->m_instFlags & INSTANCE_PERSISTENT) && !EventRoomPersistent()) return false;
    return type == EVENT_CREATE || type == EVENT_DESTROY || type == EVENT_ALARM || type == EVENT_OTHER ||
           type == EVENT_PRECREATE;
}

// The compiled function's row the event runs while code runs, or null when it needs the general
// run (no code, a script body, nothing bound).
const CompiledFunctionEntry* EventCompiledEntry(const CEvent* event) {
    if (!event || !event->code) return nullptr;
    const CCode* code = event->code;
    if (code->m_isScript || !code->m_entry || !code->m_entry->function) return nullptr;
    return code->m_entry;
}

void EventRunFunction(const CompiledFunctionEntry& entry, QBObjectBase* self, QBObjectBase* other) {
    reinterpret_cast<EventFunction>(entry.function)(self, other);
}

// How a direct event is run: its body in the frame the compiled code opens, or else its function.
EventBodyRunner EventRunnerOf(const CompiledFunctionEntry& entry) {
    return entry.runBody && entry.body ? entry.runBody : &EventRunFunction;
}

// Runs the event found for objectIndex on self unless the nesting limit is reached, leaving the
// event globals as the event set them: the caller puts them back. entry is the event's compiled
// row (EventCompiledEntry) and run its runner, found already. Inlined into its callers: a crowd's
// collision events call it thousands of times a frame.
[[gnu::always_inline]] inline void EventCallFound(const CEvent* event, const CompiledFunctionEntry* entry,
                                                  EventBodyRunner run, QBObjectBase* self, QBObjectBase* other,
                                                  int32_t type, int32_t subevent) {
    EventDepthScope depth;
    if (s_eventDepth > EVENT_MAX_DEPTH) {
        Error_Report("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
        return;
    }
    g_CurrentEventType = type;
    g_CurrentEventObject = event->objectIndex;
    g_CurrentEventNumber = subevent;
    // A compiled event is called as the code record would call it, without the record's result.
    if (entry && g_RunCode) {
        g_ErrorPending = false;
        run(*entry, self, other);
    } else if (event->code) {
        CEvent_Execute(event, self, other);
    }
}

[[gnu::always_inline]] inline void EventCall(const CEvent* event, QBObjectBase* self, QBObjectBase* other, int32_t type,
                                             int32_t subevent) {
    const CompiledFunctionEntry* entry = EventCompiledEntry(event);
    EventCallFound(event, entry, entry ? EventRunnerOf(*entry) : nullptr, self, other, type, subevent);
}

void EventRunFound(const CEvent* event, QBObjectBase* self, QBObjectBase* other, int32_t type, int32_t subevent) {
    EventGlobalsScope globals;
    EventCall(event, self, other, type, subevent);
}

const CEvent* EventFind(int32_t objectIndex, int32_t type, int32_t subevent) {
    const CObject* object = Object_Find(objectIndex);
    return object ? object->FindEvent(type, subevent) : nullptr;
}

// What a walk of a row needs of one object's event: the event and, when it is compiled, its
// function's row (EventCompiledEntry) and the row's runner.
struct RowCall {
    const CEvent* event;
    const CompiledFunctionEntry* entry;
    EventBodyRunner run;
};
RowCall RowCallOf(const CEvent* event) {
    const CompiledFunctionEntry* entry = EventCompiledEntry(event);
    return RowCall{event, entry, entry ? EventRunnerOf(*entry) : nullptr};
}

// The calls of a row's objects, by row position, for the rows every frame walks (Step, Alarm):
// found again only once the rows were rebuilt, an object's events changed or code was bound
// anew, not for each object at each walk: the event, its code and its row each sit on a line
// of their own, which a walk would otherwise wait for, object after object.
class RowEvents {
public:
    const RowCall* Of(const EventRow& row, int32_t type, int32_t subevent) {
        const uint64_t generation = Object_EventGeneration();
        const uint64_t bindings = Code_Bindings();
        if (row.records != m_records || row.count != m_count || generation != m_generation || bindings != m_bindings) {
            m_calls.resize(size_t(row.count));
            for (int32_t r = 0; r < row.count; ++r) m_calls[size_t(r)] = RowCallOf(row.records[r]->FindEvent(type, subevent));
            m_records = row.records;
            m_count = row.count;
            m_generation = generation;
            m_bindings = bindings;
        }
        return m_calls.data();
    }

private:
    CObject* const* m_records = nullptr;
    int32_t m_count = -1;
    uint64_t m_generation = 0, m_bindings = 0;
    std::vector<RowCall> m_calls;
};

// Null for a row no frame walks.
RowEvents* StepRowEvents(int32_t subevent) {
    static RowEvents rows[3];
    return subevent >= 0 && subevent < int32_t(std::size(rows)) ? &rows[subevent] : nullptr;
}
RowEvents* AlarmRowEvents(int32_t n) {
    static RowEvents rows[INSTANCE_ALARM_COUNT];
    return n >= 0 && n < INSTANCE_ALARM_COUNT ? &rows[n] : nullptr;
}

// How far ahead the walks ask for an object's list, and in an object's list for an instance's
// lines.
constexpr int32_t kRowPrefetchAhead = 4;
// Where a row's objects mostly have instances, each object's list is on a line of its own: the
// list of a marked object a few places ahead is asked for at each step.
inline void RowPrefetchObject(const EventRow& row, int32_t r) {
    const int32_t ahead = r + kRowPrefetchAhead;
    if (ahead < row.count && row.Occupied(ahead)) __builtin_prefetch(&row.records[ahead]->m_instances);
}

// The pass value of a phase: instances made while it runs carry a later stamp.
int64_t EventTakePass() { return g_EventPassCounter++; }

// One row of the event table, object by object, each object's own instances in list order,
// passing over inactive instances and those made after the pass began. The event is looked up
// once per object; an instance waiting for an object change takes the full look-up.
// rowEvents, when given, holds the events of the row's objects; ahead is told of the instance a
// few ahead of each, whose lines the visit will read.
template <typename Visit, typename Ahead>
void EventWalkRow(int64_t pass, int32_t type, int32_t subevent, RowEvents* rowEvents, Visit&& visit, Ahead&& ahead) {
    const EventRow& row = Object_EventRow(type, subevent);
    const RowCall* calls = rowEvents && row.count > 0 ? rowEvents->Of(row, type, subevent) : nullptr;
    // Only the objects with instances of their own: most of a row's have none in the room. Asked
    // again after each object, whose events may have made or ended instances of later ones.
    for (int32_t r = row.NextOccupied(0); r < row.count; r = row.NextOccupied(r + 1)) {
        RowPrefetchObject(row, r);
        CObject* object = row.records[r];
        const RowCall own = calls ? calls[r] : RowCallOf(object->FindEvent(type, subevent));
        // By index: events may append (new instances, passed over) while the walk runs.
        const std::vector<CInstance*>& instances = object->m_instances.Items();
        for (size_t i = 0; i < instances.size(); ++i) {
            if (i + size_t(kRowPrefetchAhead) < instances.size()) ahead(instances[i + size_t(kRowPrefetchAhead)]);
            CInstance* instance = instances[i];
            if (!instance->IsActive() || instance->m_creationPass > pass) continue;
            visit(instance, instance->m_object == object ? own : RowCallOf(EventFind(instance->m_objectIndex, type, subevent)));
        }
    }
}

// The dispatch of one instance's own event, found already with its compiled row: admission,
// then the run; an error that no script caught is reported as unhandled.
void EventRunOwn(CInstance* self, const RowCall& call, int32_t type, int32_t subevent) {
    if (!call.event || !EventHasRoom() || !EventAdmitted(self, type)) return;
    try {
        EventGlobalsScope globals;
        EventCallFound(call.event, call.entry, call.run, self, self, type, subevent);
    } catch (const QBTXLException& exception) {
        QBTXLException_ReportUnhandled(exception);
    }
}
void EventRunOwn(CInstance* self, const CEvent* event, int32_t type, int32_t subevent) {
    if (event) EventRunOwn(self, RowCallOf(event), type, subevent);
}

}  // namespace

TOLVANE_NEEDS_TABLE(EventServices, Event_Services, "Event service", EVENT_SERVICES)

int32_t Event_Depth() { return s_eventDepth; }

EventGlobalsScope::EventGlobalsScope()
    : m_type(g_CurrentEventType), m_number(g_CurrentEventNumber), m_object(g_CurrentEventObject) {}
EventGlobalsScope::~EventGlobalsScope() {
    g_CurrentEventType = m_type;
    g_CurrentEventNumber = m_number;
    g_CurrentEventObject = m_object;
}

void CEvent_Execute(const CEvent* event, QBObjectBase* self, QBObjectBase* other) {
    if (!event || !event->code) return;
    RValue result;
    RValue_InitUndefined(&result);
    struct ResultGuard {
        RValue* value;
        ~ResultGuard() { RValue_Free(value); }
    } guard{&result};
    Code_ExecuteReport(self, other, event->code, &result, 0);
}

void CInstance_PerformEvent(QBObjectBase* self, QBObjectBase* other, int32_t objectIndex, int32_t type,
                            int32_t subevent) {
    if (!self || self->m_kind != OBJECT_KIND_INSTANCE) {
        Error_Report("Attempt to dispatch event on non-instance object");
        return;
    }
    // The event first: most requests (an image's wrap each frame, above all) name one the object
    // lacks, and the room and admission checks it skips ask nothing of their own.
    const CEvent* event = EventFind(objectIndex, type, subevent);
    if (!event || !EventHasRoom() || !EventAdmitted(static_cast<CInstance*>(self), type)) return;
    EventRunFound(event, self, other, type, subevent);
}

const CollisionEventCalls::Found& CollisionEventCalls::Find(uint64_t key, uint32_t slot) {
    // Once a phase, as the Step row asks once a row: only the frame loop changes the room.
    if (!m_filled) m_hasRoom = Event_Services().hasRoom();
    const CEvent* event = EventFind(int32_t(key >> 32), EVENT_COLLISION, int32_t(uint32_t(key)));
    const CompiledFunctionEntry* entry = EventCompiledEntry(event);
    m_found[slot] = {key, event, entry, entry ? EventRunnerOf(*entry) : nullptr};
    m_filled |= 1u << slot;
    return m_found[slot];
}

inline const CollisionEventCalls::Found& CollisionEventCalls::Recall(uint64_t key) {
    const uint32_t slot = SlotOf(key);
    const Found& found = m_found[slot];
    m_lastKey = key;
    m_last = (m_filled >> slot & 1u) && found.key == key ? &found : &Find(key, slot);
    return *m_last;
}

void CollisionEventCalls::Perform(CInstance* self, CInstance* other) {
    // Read each call: an event may have changed either instance's object.
    const int32_t b = other->m_objectIndex;
    const uint64_t key = Key(self->m_objectIndex, b);
    const Found& found = key == m_lastKey ? *m_last : Recall(key);
    // A pending room change lets no collision event through, persistent or not.
    if (!found.event || !m_hasRoom || m_roomChange.Pending()) return;
    EventCallFound(found.event, found.entry, found.run, self, other, EVENT_COLLISION, b);
}

namespace {
// An error that no script caught ends here, reported as unhandled.
void EventPerformCaught(CInstance* self, QBObjectBase* other, int32_t type, int32_t number) {
    if (!self) return;
    try {
        CInstance_PerformEvent(self, other, self->m_objectIndex, type, number);
    } catch (const QBTXLException& exception) {
        QBTXLException_ReportUnhandled(exception);
    }
}
}  // namespace

void Object_PerformEvent(CInstance* self, CInstance* other, int32_t type, int32_t number) {
    EventTrace("Object_PerformEvent", type * 1000 + number, self ? self->m_id : -1);
    EventPerformCaught(self, other, type, number);
}

void Object_PerformAnimationEnd(CInstance* self) {
    // The run looks the event up by the instance's object index: only an object that index
    // names answers for it.
    const CObject* object = self->m_object;
    if (object && object->m_index == self->m_objectIndex && self->m_kind == OBJECT_KIND_INSTANCE &&
        !object->HasAnimationEnd()) {
        EventTrace("Object_PerformEvent", EVENT_OTHER * 1000 + EVENT_OTHER_ANIMATION_END, self->m_id);
        return;
    }
    Object_PerformEvent(self, self, EVENT_OTHER, EVENT_OTHER_ANIMATION_END);
}

const CEvent* OwnEventCalls::Find(const CInstance* self) { return FindOf(self->m_object); }

void OwnEventCalls::Refind(const CObject* object) {
    m_object = object;
    m_event = object ? object->FindEvent(m_type, m_number) : nullptr;
    m_callFound = false;
}

void OwnEventCalls::Perform(CInstance* self, const CEvent* event) {
    EventTrace("Object_PerformEvent", m_type * 1000 + m_number, self->m_id);
    // The run looks the event up by the instance's object index: only an object that index
    // names has the event found on it.
    if (!self->m_object || self->m_object->m_index != self->m_objectIndex || self->m_kind != OBJECT_KIND_INSTANCE) {
        EventPerformCaught(self, self, m_type, m_number);
        return;
    }
    if (event != m_event) return EventRunOwn(self, event, m_type, m_number);
    if (!m_callFound) {
        const RowCall call = RowCallOf(event);
        m_entry = call.entry;
        m_run = call.run;
        m_callFound = true;
    }
    EventRunOwn(self, RowCall{event, m_entry, m_run}, m_type, m_number);
}

void Object_PerformEventWithObject(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type,
                                   int32_t subevent) {
    const CEvent* event = EventFind(objectIndex, type, subevent);
    if (event) EventRunFound(event, self, other, type, subevent);
}

namespace {

// Whether any object has the event, own or inherited. Asked by the room-wide walks of every frame
// (the keyboard's three, the mouse's) for the same few events: the answers are kept, each with
// the object generation it was found in.
bool EventAnyObjectHas(int32_t type, int32_t number) {
    struct Answer {
        int32_t type = 0, number = 0;
        uint64_t generation = 0;
        bool valid = false, any = false;
    };
    static Answer answers[16];
    static uint32_t next = 0;
    const uint64_t generation = Object_EventGeneration();
    for (const Answer& a : answers)
        if (a.valid && a.type == type && a.number == number && a.generation == generation) return a.any;
    struct Search {
        int32_t type, number;
        bool any;
    } search{type, number, false};
    Object_ForEach(
        [](CObject* object, void* user) {
            auto& s = *static_cast<Search*>(user);
            if (!s.any && object->FindEvent(s.type, s.number)) s.any = true;
        },
        &search);
    answers[next++ % std::size(answers)] = Answer{type, number, generation, true, search.any};
    return search.any;
}

}  // namespace

void Run_PerformEventAll(int32_t type, int32_t number) {
    EventServices& services = Event_Services();
    if (EventRoomChangePending() || !services.hasRoom()) return;
    // No instance would run it, and no one sees the requests: the walk would do nothing.
    if (services.traced && !services.traced() && !EventAnyObjectHas(type, number)) return;
    // Most objects have no code for a room-wide event (the keyboard and mouse phases run several
    // for every instance each frame): whether the object last asked has it is kept while its
    // instances follow each other. Objects and their events do not change while the walk runs.
    int32_t asked = -1;
    bool askedAny = false, has = false;
    // By index: events may append instances to the list.
    for (size_t i = 0; CInstance* instance = services.roomActiveAt(i); ++i) {
        if (!instance->IsActive()) continue;
        // Read each time: an event may have changed the instance's object.
        const int32_t objectIndex = instance->m_objectIndex;
        if (!askedAny || objectIndex != asked) {
            has = EventFind(objectIndex, type, number) != nullptr;
            asked = objectIndex;
            askedAny = true;
        }
        if (has) {
            Object_PerformEvent(instance, instance, type, number);
            continue;
        }
        // The request is traced as Object_PerformEvent traces it, event or none.
        EventTrace("Object_PerformEvent", type * 1000 + number, instance->m_id);
    }
}

void Object_PerformEventOnRow(int32_t type, int32_t number, int64_t pass) {
    const EventRow& row = Object_EventRow(type, number);
    for (int32_t r = row.NextOccupied(0); r < row.count; r = row.NextOccupied(r + 1)) {
        CObject* object = row.records[r];
        // By index: events may make instances, which are passed over.
        const std::vector<CInstance*>& instances = object->m_instances.Items();
        for (size_t n = 0; n < instances.size(); ++n) {
            CInstance* instance = instances[n];
            if (!instance->IsActive() || instance->m_creationPass > pass) continue;
            Object_PerformEvent(instance, instance, type, number);
        }
    }
}

void Object_BuildLists() {
    Object_FreeEventRows();
    Object_BuildEventRows();
}

namespace {

// An instance of the Step row that the direct call does not fit (its object change waits, or the
// object's event needs the general run): its own event, found again when it sits in another
// object's list. Out of line, so that the direct calls' loop carries no frame for it.
[[gnu::noinline]] void EventStepGeneral(CInstance* instance, const CObject* object, const CEvent* event,
                                        int32_t subevent) {
    const CEvent* own = instance->m_object == object ? event : EventFind(instance->m_objectIndex, EVENT_STEP, subevent);
    EventDepthRelease general;
    EventRunOwn(instance, own, EVENT_STEP, subevent);
}

// One object's instances of the Step row, each run by call unless it takes the general run: the
// flags, the room-change rule (an event may have asked for a change) and the call. The kind of
// call is fixed for the whole loop, so that the loop holds nothing else of the event. The loop
// keeps in a register the count at which the row's view last found no room change waiting: the
// view's own answer and count, held across the calls, went through the stack at every instance.
// Out of line, so that the loop's registers are its own: laid out in the row's walk for the
// game's counts, the loop kept the instance itself on the stack (about a third more a call).
template <typename Call>
[[gnu::noinline]] void EventStepInstances(const CObject* object, const CEvent* event, int64_t pass,
                                          int32_t subevent, PendingRoomView& roomChange, Call call) {
    const std::vector<CInstance*>& instances = object->m_instances.Items();
    uint64_t clearAt = ~s_pendingRoomMoves;  // none yet
    for (size_t i = 0; i < instances.size(); ++i) {
        // Nothing is asked for ahead: with the flags of an instance 2 to 64 places on asked for,
        // the walk took longer than without, up to twice as long over 5,000 instances. Their
        // blocks lie a power of two apart, so the lines asked for share a few sets of the cache
        // with the ones about to be read.
        CInstance* instance = instances[i];
        const uint32_t flags = instance->m_instFlags;
        // One test for both: an instance sits in another object's list only while its object
        // change waits.
        if (flags & (INSTANCE_INACTIVE_MASK | INSTANCE_OBJECT_CHANGE_PENDING)) [[unlikely]] {
            if (!(flags & INSTANCE_INACTIVE_MASK) && instance->m_creationPass <= pass)
                EventStepGeneral(instance, object, event, subevent);
            continue;
        }
        if (instance->m_creationPass > pass) continue;
        // Step is not among the events a pending room change lets through. While the frame
        // loop's count stays where the view last said no change waits, the answer stands.
        if (s_pendingRoomMoves != clearAt) [[unlikely]] {
            if (roomChange.Pending()) continue;
            clearAt = s_pendingRoomMoves;
        }
        g_ErrorPending = false;
        try {
            call(instance);
        } catch (const QBTXLException& exception) {
            QBTXLException_ReportUnhandled(exception);
        }
    }
}

// The Step row. Per row: the room check, the nesting check and the saving of the event
// globals; per object: the event and how it is called; per instance: see EventStepInstances.
// What does not fit the direct call takes the general run.
void EventStepRow(int64_t pass, int32_t subevent) {
    const EventRow& row = Object_EventRow(EVENT_STEP, subevent);
    if (row.count == 0 || !EventHasRoom()) return;
    RowEvents unkept;  // a row no frame walks
    RowEvents* rowEvents = StepRowEvents(subevent);
    const RowCall* calls = (rowEvents ? rowEvents : &unkept)->Of(row, EVENT_STEP, subevent);
    const bool direct = s_eventDepth < EVENT_MAX_DEPTH && g_RunCode;
    PendingRoomView roomChange;
    EventGlobalsScope globals;
    // The level of the row's direct calls, held for the whole row.
    EventDepthScope depth;
    // Only the objects with instances of their own: most of a row's have none in the room. Asked
    // again after each object, whose events may have made or ended instances of later ones.
    for (int32_t r = row.NextOccupied(0); r < row.count; r = row.NextOccupied(r + 1)) {
        RowPrefetchObject(row, r);
        CObject* object = row.records[r];
        const RowCall& call = calls[r];
        const CEvent* event = call.event;
        const CompiledFunctionEntry* entry = direct ? call.entry : nullptr;
        if (!entry) {
            const std::vector<CInstance*>& instances = object->m_instances.Items();
            for (size_t i = 0; i < instances.size(); ++i) {
                CInstance* instance = instances[i];
                if (instance->IsActive() && instance->m_creationPass <= pass)
                    EventStepGeneral(instance, object, event, subevent);
            }
            continue;
        }
        // Set once for the object's direct calls: whatever else sets them while an event runs
        // puts them back (EventGlobalsScope and its like).
        g_CurrentEventType = EVENT_STEP;
        g_CurrentEventObject = event->objectIndex;
        g_CurrentEventNumber = subevent;
        const EventBodyRunner run = call.run;
        // A function with no body runner is called straight, not through the runner that calls it.
        if (run == &EventRunFunction) {
            const auto function = reinterpret_cast<EventFunction>(entry->function);
            EventStepInstances(object, event, pass, subevent, roomChange,
                               [function](CInstance* instance) { function(instance, instance); });
        } else {
            EventStepInstances(object, event, pass, subevent, roomChange,
                               [run, entry](CInstance* instance) { run(*entry, instance, instance); });
        }
    }
}

}  // namespace

void Event_PendingRoomMoved() { ++s_pendingRoomMoves; }

bool PendingRoomView::Pending() {
    if (m_moves != s_pendingRoomMoves) {
        m_moves = s_pendingRoomMoves;
        m_pending = Event_Services().roomChangePending();
    }
    return m_pending;
}

void Run_DispatchStepEvent(int32_t subevent) {
    EventTrace("Run_DispatchStepEvent", subevent, 0);
    EventStepRow(EventTakePass(), subevent);
}

// An alarm at 1 fires in this phase; one at 0 turns -1 silently. Alarms of instances whose
// object has no event for them are not in the row and keep their value.
void Event_DispatchAlarms() {
    EventTrace("Event_DispatchAlarms", 0, 0);
    const int64_t pass = EventTakePass();
    for (int32_t n = 0; n < INSTANCE_ALARM_COUNT; ++n)
        EventWalkRow(
            pass, EVENT_ALARM, n, AlarmRowEvents(n),
            [n](CInstance* instance, const RowCall& call) {
                int32_t alarm = instance->GetAlarm(n);
                if (alarm < 0) return;
                instance->SetAlarm(n, --alarm);
                if (alarm == 0) EventRunOwn(instance, call, EVENT_ALARM, n);
            },
            // The flags and the alarms lie on lines of their own.
            [n](const CInstance* instance) {
                __builtin_prefetch(&instance->m_instFlags);
                __builtin_prefetch(&instance->m_alarm[n]);
            });
}

void Run_DispatchAsyncRow(int32_t subevent) {
    const bool async = (subevent >= 60 && subevent <= 64) || (subevent >= 66 && subevent <= 75) || subevent == 80;
    if (!async) return;
    EventWalkRow(
        EventTakePass(), EVENT_OTHER, subevent, nullptr,
        [subevent](CInstance* instance, const RowCall& call) {
            if (call.event) EventRunFound(call.event, instance, instance, EVENT_OTHER, subevent);
        },
        [](const CInstance*) {});
}

namespace {

int32_t TimelineMoments(int32_t timeline, const TimelineMoment** moments) {
    return Event_Services().timelineMoments(timeline, moments);
}

// The first moment whose time is at least x; the count when x lies beyond the last.
int32_t TimelineFirstFrom(const TimelineMoment* moments, int32_t count, double x) {
    int32_t i = 0;
    while (i < count && moments[i].time < x) ++i;
    return i;
}

// Fires the moments the position passes, moves it by the speed unless a moment moved it,
// and wraps a looping timeline.
void TimelineAdvance(CInstance* instance, const TimelineMoment* moments, int32_t count) {
    InstancePathTimeline& t = *instance->m_pathTimeline;
    const int32_t timeline = t.timelineIndex;
    const float p = t.timelinePosition;
    const float s = t.timelineSpeed;
    if (s > 0) {
        const int32_t end = TimelineFirstFrom(moments, count, double(p) + s);
        for (int32_t m = TimelineFirstFrom(moments, count, p); m < end; ++m)
            TimeLine_PerformMoment(instance, instance, timeline, m);
    } else if (s < 0) {
        int32_t m = count - 1;
        while (m >= 0 && moments[m].time > p) --m;
        const int32_t end = TimelineFirstFrom(moments, count, double(p) + s);
        for (; m > end; --m) TimeLine_PerformMoment(instance, instance, timeline, m);
    } else {
        const int32_t end = TimelineFirstFrom(moments, count, p);
        for (int32_t m = TimelineFirstFrom(moments, count, t.timelinePrevPosition); m < end; ++m)
            TimeLine_PerformMoment(instance, instance, timeline, m);
    }
    // A moment may have freed or replaced the record: read it again.
    if (!instance->m_pathTimeline) return;
    InstancePathTimeline& after = *instance->m_pathTimeline;
    if (after.timelinePosition == p) after.timelinePosition = p + s;
    after.timelinePrevPosition = p;
    if (!(instance->m_instFlags & INSTANCE_TIMELINE_LOOPS)) return;
    // The moments may have changed under the code that ran: read them again.
    const TimelineMoment* now = nullptr;
    const int32_t left = TimelineMoments(timeline, &now);
    if (left <= 0) return;
    const float last = float(now[left - 1].time);
    if (s < 0 && after.timelinePosition < 0) after.timelinePosition = last;
    else if (s >= 0 && after.timelinePosition > last) after.timelinePosition = 0;
}

}  // namespace

void Run_ProcessTimelines() {
    EventServices& services = Event_Services();
    const int64_t pass = EventTakePass();
    for (size_t i = 0; CInstance* instance = services.roomActiveAt(i); ++i) {
        if (!instance->IsActive() || instance->m_creationPass > pass) continue;
        if (!(instance->m_instFlags & INSTANCE_TIMELINE_RUNNING) || !instance->m_pathTimeline) continue;
        const TimelineMoment* moments = nullptr;
        const int32_t count = TimelineMoments(instance->m_pathTimeline->timelineIndex, &moments);
        if (count > 0) TimelineAdvance(instance, moments, count);
    }
}

void TimeLine_PerformMoment(CInstance* self, CInstance* other, int32_t timeline, int32_t moment) {
    if (EventRoomChangePending()) return;
    const TimelineMoment* moments = nullptr;
    const int32_t count = TimelineMoments(timeline, &moments);
    if (moment < 0 || moment >= count) return;
    const TimelineMoment& m = moments[moment];
    if (!m.event && m.script < 0) return;
    EventGlobalsScope globals;
    g_CurrentEventType = EVENT_TYPE_TIMELINE;
    g_CurrentEventObject = timeline;
    g_CurrentEventNumber = m.time;
    if (m.event) return CEvent_Execute(m.event, self, other);
    RValue result;
    RValue_InitUndefined(&result);
    Script_Perform(m.script, self, other, 0, &result, nullptr);
    RValue_Free(&result);
}

// ---- Built-ins -------------------------------------------------------------------------------

void F_EventInherited(RValue&, QBObjectBase* self, QBObjectBase* other, int, RValue*) {
    const CObject* current = Object_Find(g_CurrentEventObject);
    if (!current) {
        Error_Report("Attempt to dispatch event on non-instance object");
        return;
    }
    CInstance_PerformEvent(self, other, current->m_parentIndex, g_CurrentEventType, g_CurrentEventNumber);
}

namespace {
// event_perform and event_user: the instance's own object; a non-instance self gets the core
// dispatch's report.
void EventPerformOnSelf(QBObjectBase* self, QBObjectBase* other, int32_t type, int32_t number) {
    if (!self || self->m_kind != OBJECT_KIND_INSTANCE) {
        CInstance_PerformEvent(self, other, -1, type, number);
        return;
    }
    EventPerformCaught(static_cast<CInstance*>(self), other, type, number);
}
}  // namespace

void F_EventPerform(RValue&, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    const int32_t type = Arg_GetInt32(args, 0);
    EventPerformOnSelf(self, other, type, Arg_GetInt32(args, 1));
}

void F_EventPerformObject(RValue&, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    const int32_t object = Arg_GetInt32(args, 0);
    const int32_t type = Arg_GetInt32(args, 1);
    const int32_t number = Arg_GetInt32(args, 2);
    CInstance_PerformEvent(self, other, object, type, number);
}

void F_EventUser(RValue&, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    EventPerformOnSelf(self, other, EVENT_OTHER, 10 + Arg_GetInt32(args, 0));
}

void Event_RegisterFunctions() {
    Function_Add("event_inherited", F_EventInherited, 0, false);
    Function_Add("event_perform", F_EventPerform, 2, false);
    Function_Add("event_perform_object", F_EventPerformObject, 3, false);
    Function_Add("event_user", F_EventUser, 1, false);
}
