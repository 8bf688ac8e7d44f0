// Sequence event methods and moment calls: a sequence's struct may hold methods named after the
// events (event_create, event_step, ...); the engine calls them on each running instance of the
// sequence with the instance's struct as self. A moment key calls its "event" method, or the
// function the data file named for it.
#include <cstring>

#include "Code_JS.h"
#include "Code_Method.h"
#include "Code_Object.h"
#include "Room_Class.h"
#include "Room_Elements.h"
#include "Room_Layers.h"
#include "SequencePlayer.h"
#include "SequenceStructs.h"
#include "TimeLine_Main.h"

namespace {

// The method name of an event, or null for events sequences have no method for.
const char* EventMethodName(int32_t type, int32_t subtype, bool dispatched) {
    if (type == 3) {
        switch (subtype) {
            case 0: return "event_step";
            case 1: return "event_step_begin";
            case 2: return "event_step_end";
            default: return nullptr;
        }
    }
    if (dispatched) {
        if (type == 7 && subtype == 75) return "event_async_system";
        if (type == 7 && subtype == 76) return "event_broadcast_message";
        return nullptr;
    }
    switch (type) {
        case 0: return "event_create";
        case 1: return "event_destroy";
        case 12: return "event_clean_up";
        default: return nullptr;
    }
}

bool IsMethodValue(const RValue* v) {
    return v && RValue_Kind(v) == KIND_OBJECT && v->obj && QBObjectBase_IsMethod(v->obj);
}

// Runs a method with the instance's struct as self (its bound self is cleared, as handlers run on
// whichever instance calls them).
void CallOnInstance(const CSequenceInstance* instance, const RValue* method) {
    if (!IsMethodValue(method)) return;
    auto* ref = static_cast<CScriptRef*>(method->obj);
    RValue_Free(&ref->m_boundSelf);
    RValue_SetReal(&ref->m_boundSelf, 0);
    SequenceInstanceStruct* self = SequenceInstance_NewStruct(instance);
    RValue value = *method;  // the struct member may be replaced while the method runs
    JSValue out;
    Method_CallOnSelfIfMethod(self, &out.v, &value, 0, nullptr);
}

void CallNamed(const CSequenceInstance* instance, const char* name) {
    const CSequence* s = Sequence_Get(instance->sequence);
    if (!s || !s->script) return;
    CallOnInstance(instance, QBObjectBase_FindMemberByName(s->script, name));
}

}  // namespace

void SequenceManager_CallSequenceEvent(const CSequenceInstance* instance, int32_t type, int32_t subtype) {
    const char* name = EventMethodName(type, subtype, false);
    if (instance && name) CallNamed(instance, name);
}

void SequenceManager_DispatchEvent(CRoom* room, int32_t type, int32_t subtype) {
    const char* name = EventMethodName(type, subtype, true);
    if (!room || !name) return;
    // By index and copied id: handlers may add or remove elements.
    for (size_t i = 0; i < room->sequenceElementIds.size(); ++i) {
        CLayerElement* e = LayerElement_FindById(room, int32_t(room->sequenceElementIds[i]), nullptr);
        if (!e || e->kind != LAYER_ELEMENT_SEQUENCE) continue;
        const auto* element = static_cast<CLayerSequenceElement*>(e);
        const CSequenceInstance* inst = SequenceInstance_Get(element->sequenceInstanceId);
        if (!inst || inst->elementId != element->id || inst->paused || inst->finished) continue;
        CallNamed(inst, name);
    }
}

void Sequence_CallMoments() {
    // The count is read again each time: a moment may end an instance or the frame's list.
    const std::vector<SequenceMoment>& moments = Sequence_PassedMoments();
    for (size_t i = 0; i < moments.size(); ++i) {
        const SequenceMoment m = moments[i];
        const CSequenceInstance* inst = SequenceInstance_Get(m.instance);
        if (!m.keyframe || !inst || m.keyframe->channels.empty()) continue;
        const CMomentEventKey* key = m.keyframe->channels.front().second;
        if (const RValue* member = key->script ? QBObjectBase_FindMemberByName(key->script, "event") : nullptr;
            IsMethodValue(member)) {
            CallOnInstance(inst, member);
        } else if (key->function >= 0) {
            JSValue method;
            if (Method_FromFunctionIndex(&method.v, key->function, nullptr)) CallOnInstance(inst, &method.v);
        }
    }
}
