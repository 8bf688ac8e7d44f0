// Event dispatch: one event on one instance with inheritance through the merged event maps,
// the nesting limit, the event built-ins, and the per-step phases that walk the event rows.
#pragma once

#include "Needs.h"

#include <cstddef>
#include <cstdint>

struct CInstance;
struct CObject;
struct CompiledFunctionEntry;
struct QBObjectBase;
struct RValue;

// Nested dispatches allowed; the next one is refused with the recursion report.
constexpr int32_t EVENT_MAX_DEPTH = 32;
// Current-event type while a timeline moment runs.
constexpr int32_t EVENT_TYPE_TIMELINE = 100000;

// One moment of a timeline: its whole-number time and the event it runs, or the script
// (function index) script code gave it; neither runs nothing.
struct TimelineMoment {
    int32_t time;
    const struct CEvent* event;
    int32_t script = -1;
};

// What dispatch needs of the frame loop and rooms.
#define EVENT_SERVICES(NEED, OBSERVER)                                                        \
    NEED(bool, roomChangePending, ())                                                         \
    NEED(bool, hasRoom, ())                                                                   \
    NEED(bool, roomPersistent, ())                                                            \
    /* Entry i of the current room's active list, null past its end; asked again for every */ \
    /* index because events may append to the list. */                                        \
    NEED(CInstance*, roomActiveAt, (size_t i))                                                \
    /* The moments of a timeline in ascending time; 0 when no timeline has the index. */      \
    NEED(int32_t, timelineMoments, (int32_t timeline, const TimelineMoment** moments))        \
    /* Told of every dispatch request and phase, for tracing the frame loop. */               \
    OBSERVER(void, trace, (const char* what, int64_t a, int64_t b))                            \
    /* Whether anyone sees the traced requests; without it every request counts as seen. */   \
    OBSERVER(bool, traced, ())
struct EventServices {
    EVENT_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
EventServices& Event_Services();

// Nested dispatches now running.
int32_t Event_Depth();

// Saves the three current-event globals and restores them when it goes out of scope, also
// when an error unwinds through it and a script's try catches it further up.
class EventGlobalsScope {
public:
    EventGlobalsScope();
    ~EventGlobalsScope();
    EventGlobalsScope(const EventGlobalsScope&) = delete;
    EventGlobalsScope& operator=(const EventGlobalsScope&) = delete;

private:
    int32_t m_type, m_number, m_object;
};

// Runs the event's code with self and other; the result is discarded.
struct CEvent;
void CEvent_Execute(const CEvent* event, QBObjectBase* self, QBObjectBase* other);

// The pending room change as a walk sees it: the answer last asked, and the frame loop's count of
// settings then (Event_PendingRoomMoved); asked again only once the count moved, not at every call.
class PendingRoomView {
public:
    bool Pending();

private:
    uint64_t m_moves = ~uint64_t(0);  // asked at the first call
    bool m_pending = false;
};

// The core dispatch: the event (type, subevent) as the object objectIndex has it (own or
// inherited), on self. Refuses non-instances and, while a room change is pending, every event
// but those a persistent instance or room still gets.
void CInstance_PerformEvent(QBObjectBase* self, QBObjectBase* other, int32_t objectIndex, int32_t type,
                            int32_t subevent);
// The collision events of one collision phase, each as CInstance_PerformEvent would run it with
// self's own object. The phase calls it for the same few object pairs over and over, in both
// orders: the events found are kept by (self, other) object in a few slots, each for as long as
// no other pair of objects takes its slot (objects and their events are made at load and do not
// change while the phase, which holds instances of them, runs). Each call leaves the event
// globals as its event set them: the phase saves them once around all its calls
// (EventGlobalsScope), since between the calls nothing reads them.
class CollisionEventCalls {
public:
    void Perform(CInstance* self, CInstance* other);

private:
    // An object pair's event and, when it is compiled, its function's row and the row's runner
    // (EventBodyRunner): found once, they are not looked for again at each call.
    struct Found {
        uint64_t key;
        const CEvent* event;
        const CompiledFunctionEntry* entry;
        void (*run)(const CompiledFunctionEntry& entry, QBObjectBase* self, QBObjectBase* other);
    };
    static uint64_t Key(int32_t self, int32_t other) { return uint64_t(uint32_t(self)) << 32 | uint32_t(other); }
    static constexpr uint32_t kSlots = 8;
    // Neighbouring object indices, in either order, take different slots.
    static uint32_t SlotOf(uint64_t key) { return uint32_t((key >> 32) * 5u + key) % kSlots; }
    // The last pair's, else its slot's, else a look-up into its slot.
    const Found& Recall(uint64_t key);
    [[gnu::noinline]] const Found& Find(uint64_t key, uint32_t slot);

    // A crowd of one object asks for one pair of objects only. The key of objects -1 and -1 has
    // no event, as a look-up would answer.
    static constexpr Found kNone{~uint64_t(0), nullptr, nullptr, nullptr};
    uint64_t m_lastKey = ~uint64_t(0);
    const Found* m_last = &kNone;
    // Whether there is a room, asked at the phase's first look-up.
    bool m_hasRoom = false;
    PendingRoomView m_roomChange;
    // Left unset until its bit in m_filled is set: a query's client is made often and used little.
    uint32_t m_filled = 0;  // a bit per slot
    Found m_found[kSlots];
};
// One event, as Object_PerformEvent runs it on an instance as its own self and other, over a walk
// of the draw (a layer's instances of one object mostly follow each other): the event of the
// object last asked is kept, and with it, once it has run, its function's row and the row's
// runner, as the collision phase keeps its events' (objects, their events and their code do
// not change while a walk runs).
class OwnEventCalls {
public:
    OwnEventCalls(int32_t type, int32_t number) : m_type(type), m_number(number) {}
    // The event of the instance's object (m_object), null when it has none.
    const CEvent* Find(const CInstance* self);
    // The same given that object, in line: a walk's instances mostly share the last one's.
    const CEvent* FindOf(const CObject* object) {
        if (object != m_object) [[unlikely]] Refind(object);
        return m_event;
    }
    // Object_PerformEvent(self, self, type, number), with the event that Find gave for self.
    void Perform(CInstance* self, const CEvent* event);

private:
    [[gnu::noinline]] void Refind(const CObject* object);

    int32_t m_type, m_number;
    const CObject* m_object = nullptr;
    const CEvent* m_event = nullptr;
    bool m_callFound = false;  // m_entry and m_run hold m_event's
    const CompiledFunctionEntry* m_entry = nullptr;
    void (*m_run)(const CompiledFunctionEntry& entry, QBObjectBase* self, QBObjectBase* other) = nullptr;
};
// The dispatch with the instance's own object; an error nothing caught is reported as unhandled.
void Object_PerformEvent(CInstance* self, CInstance* other, int32_t type, int32_t number);
// Object_PerformEvent(self, self, EVENT_OTHER, EVENT_OTHER_ANIMATION_END), an image's wrap: traced as every request, and
// nothing more for an instance whose object has no Animation End.
void Object_PerformAnimationEnd(CInstance* self);
// The lookup and nesting limit only: no instance check, no room-change rule (asynchronous rows).
void Object_PerformEventWithObject(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type,
                                   int32_t subevent);
// The event on every active instance of the room, each as its own self and other.
void Run_PerformEventAll(int32_t type, int32_t number);
// The event on the active instances of every object that has it, object by object; instances
// made after the event pass `pass` began are passed over.
void Object_PerformEventOnRow(int32_t type, int32_t number, int64_t pass);

// (Re)builds the event rows the phases walk, at game start.
void Object_BuildLists();

// The frame loop calls it whenever it sets its pending room: the walks ask roomChangePending
// again only after it was called.
void Event_PendingRoomMoved();

// ---- Phases of the update ---------------------------------------------------------------------

// Each phase skips instances made while it runs, and inactive ones.
void Run_DispatchStepEvent(int32_t subevent);  // 0 step, 1 begin step, 2 end step
void Event_DispatchAlarms();
// The timelines of the room's active instances: the moments the position passes this step.
// The caller runs it only when an instance had a running timeline at the start of the step.
void Run_ProcessTimelines();
// Runs one moment with event type 100000, the timeline as event object and the moment's time
// as event number; nothing while a room change is pending.
void TimeLine_PerformMoment(CInstance* self, CInstance* other, int32_t timeline, int32_t moment);
// Asynchronous subevents 60 to 64, 66 to 75 and 80; others do nothing.
void Run_DispatchAsyncRow(int32_t subevent);

// ---- Built-ins ---------------------------------------------------------------------------

void F_EventInherited(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_EventPerform(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_EventPerformObject(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_EventUser(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
// Adds event_inherited, event_perform, event_perform_object and event_user to the built-in table.
void Event_RegisterFunctions();
