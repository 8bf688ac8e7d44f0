/*
 * Lets script code read and steer a running sequence instance through a table of property getters
 * and setters, which the struct's constructor hands to the object system. Every accessor finds its
 * target through Of, which checks the object's kind and has Instance() look the slot up afresh, so
 * no pointer to the instance is kept between calls. When that lookup gives null, a getter leaves
 * result as it was and a setter changes nothing.
 */
#include "SequenceStructs.h"

#include <cmath>
#include <iterator>

#include "Code_Main.h"
#include "Networking_Async.h"
#include "SequencePlayer.h"

namespace {

// Each constructor passes the address of this one pointer to InitBuiltinClass, so all instance
// structs share it.
QBObjectBase* s_instancePrototype = nullptr;

// The kind is compared before the cast because static_cast checks nothing at run time.
CSequenceInstance* Of(QBObjectBase* self) {
    return self && self->m_kind == OBJECT_KIND_SEQUENCE_INSTANCE ? static_cast<SequenceInstanceStruct*>(self)->Instance()
                                                                 : nullptr;
}

// A number read, with a default when the value is not one.
double Number(RValue* value) { return RValue_ToReal(value); }

// Falls back to the bare sequence index when no sequence is found under it.
void GetSequence(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    CSequenceInstance* i = Of(self);
    if (!i) return;
    if (CSequence* s = Sequence_Get(i->sequence)) SequenceStruct_SetResult(result, Sequence_Struct(s));
    else RValue_SetReal(result, i->sequence);
}
// The map of the message being broadcast (-1 outside a broadcast), for event_broadcast_message.
void GetEventData(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    if (Of(self)) RValue_SetReal(result, Sequence_EventDataMap());
}
// The map of the asynchronous event being delivered (a sequence's event_async_system reads it).
void GetAsyncLoad(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    if (Of(self)) RValue_SetReal(result, Async_CurrentMap());
}
// The root nodes of the instance's evaluation.
void GetActiveTracks(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    if (CSequenceInstance* i = Of(self)) EvalNodes_ListGet(result, args[0], i->nodes);
}
void GetHead(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    if (CSequenceInstance* i = Of(self)) RValue_SetReal(result, i->head);
}
// Clamps to 0 up to and including the length: with length 60, 75 becomes 60 and -5 becomes 0.
// Without a sequence there is no upper limit.
void SetHead(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    CSequenceInstance* i = Of(self);
    if (!i) return;
    float head = float(Number(args[0]));
    if (!(head > 0)) head = 0;  // also not a number
    if (const CSequence* s = Sequence_Get(i->sequence); s && head >= s->length) head = s->length;
    // Both heads move together, so the jump leaves no distance between them.
    i->head = i->previousHead = head;
}
void GetDirection(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    if (CSequenceInstance* i = Of(self)) RValue_SetReal(result, i->direction);
}
// Only the sign counts: 0.5 gives 1 and -20 gives -1, while 0 or not a number keeps the current
// direction.
void SetDirection(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    CSequenceInstance* i = Of(self);
    const double d = Number(args[0]);
    if (i && d > 0) i->direction = 1;
    else if (i && d < 0) i->direction = -1;
}
void GetSpeedScale(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    if (CSequenceInstance* i = Of(self)) RValue_SetReal(result, i->speedScale);
}
void SetSpeedScale(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    if (CSequenceInstance* i = Of(self)) i->speedScale = float(Number(args[0]));
}
void GetVolume(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    if (CSequenceInstance* i = Of(self)) RValue_SetReal(result, i->volume);
}
void SetVolume(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    CSequenceInstance* i = Of(self);
    const float v = float(Number(args[0]));
    // Negative values and not a number become 0; there is no upper limit.
    if (i) i->volume = v > 0 ? v : 0;
}
void GetPaused(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    if (CSequenceInstance* i = Of(self)) RValue_SetReal(result, i->paused ? 1 : 0);
}
void GetFinished(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    if (CSequenceInstance* i = Of(self)) RValue_SetReal(result, i->finished ? 1 : 0);
}
void GetElement(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    if (CSequenceInstance* i = Of(self)) RValue_SetReal(result, i->elementId);
}

// Rows with a null third entry have no setter.
const QBObjectBase::PropertyEntry kInstanceMembers[] = {
    {"sequence", GetSequence, nullptr},
    {"headPosition", GetHead, SetHead},
    {"headDirection", GetDirection, SetDirection},
    {"speedScale", GetSpeedScale, SetSpeedScale},
    {"volume", GetVolume, SetVolume},
    {"paused", GetPaused, nullptr},
    {"finished", GetFinished, nullptr},
    {"elementID", GetElement, nullptr},
    {"activeTracks", GetActiveTracks, nullptr},
    {"async_load", GetAsyncLoad, nullptr},
    {"event_data", GetEventData, nullptr},
};

}  // namespace

SequenceInstanceStruct::SequenceInstanceStruct(int32_t index, int32_t elementId) : m_index(index), m_elementId(elementId) {
    m_kind = OBJECT_KIND_SEQUENCE_INSTANCE;
    Register();
    InitBuiltinClass(&s_instancePrototype, "SequenceInstance", "SequenceInstancePrototype", kInstanceMembers,
                     int(std::size(kInstanceMembers)));
}

// The struct deletes itself, so it must come from new and must not be touched after this call. The
// sequence instance is left alone.
void SequenceInstanceStruct::ReleaseMembers(bool keepTable, GCDeferredList* deferred) {
    ReleaseAll(keepTable, deferred);
    delete this;
}

// A slot can be taken over by another element's instance: a struct made for slot 3 and element 40
// gives null once slot 3 holds element 41.
CSequenceInstance* SequenceInstanceStruct::Instance() const {
    CSequenceInstance* i = SequenceInstance_Get(m_index);
    return i && i->elementId == m_elementId ? i : nullptr;
}

// Each call makes a separate struct, even for the same instance.
SequenceInstanceStruct* SequenceInstance_NewStruct(const CSequenceInstance* instance) {
    return instance ? new SequenceInstanceStruct(instance->index, instance->elementId) : nullptr;
}
