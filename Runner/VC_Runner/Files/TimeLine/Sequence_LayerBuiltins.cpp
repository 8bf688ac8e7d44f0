// The layer_sequence_* built-ins and sequence_instance_exists: sequence elements on layers and
// the play heads of their sequence instances. Setters of the element's placement set a bit of
// its change mask so that the next update takes the change even for a paused or finished head.
#include "Code_Args.h"
#include "Code_Error.h"
#include "Console.h"
#include "Room_Class.h"
#include "Room_Elements.h"
#include "Sequence_LayerBuiltins.h"
#include "SequencePlayer.h"
#include "SequenceStructs.h"


using namespace room_fn;

namespace {

using Args = RValue*;

// Element ids cover several kinds of layer element, so the kind is tested before the downcast. An
// id that names another kind gives null, just like an unknown id or a missing room, and callers
// can't tell these cases apart.
CLayerSequenceElement* SequenceElement(CRoom* room, const RValue* args) {
    CLayerElement* e = room ? LayerElement_FindById(room, Arg_GetInt32(args, 0), nullptr) : nullptr;
    return e && e->kind == LAYER_ELEMENT_SEQUENCE ? static_cast<CLayerSequenceElement*>(e) : nullptr;
}

// The element's instance; an element of the room being played gets one when it has none yet.
CSequenceInstance* InstanceArg(const RValue* args) {
    CRoom* room = TargetRoom();
    CLayerSequenceElement* e = SequenceElement(room, args);
    if (!e) return nullptr;
    return SequenceInstance_OfElement(e, IsCurrentRoom(room));
}

// The result is -1 from the start, so each early return reports failure without setting it again.
// Layer and sequence are both resolved before an element is made, which leaves nothing to clean up
// when either is missing.
void F_Create(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 4, "layer_sequence_create")) return;
    CRoom* room = TargetRoom();
    CLayer* layer = room ? LayerArg(room, &args[0]) : nullptr;
    if (!layer) return Error_Report("layer_sequence_create() - could not find specified layer in current room");
    const CSequence* s = Sequence_GetArg(args, 3);
    if (!s) return Error_Report("layer_sequence_create() - couldn't find specified sequence\n");
    auto* e = static_cast<CLayerSequenceElement*>(LayerElement_NewSequence());
    e->x = Arg_GetFloat(args, 1);
    e->y = Arg_GetFloat(args, 2);
    // The element keeps the sequence's id rather than a pointer. Later lookups go through
    // Sequence_Get and have to cope with a sequence that is gone by then.
    e->sequenceIndex = s->id;
    RValue_SetReal(&result, AddToLayer(room, layer, e));
}

void F_Destroy(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 1, "layer_sequence_destroy")) return;
    CRoom* room = TargetRoom();
    if (!room) return;
    // The id is read before the event is sent, because afterwards e may point to a removed
    // element. The destruction below works from this id and a freshly fetched room only.
    const int32_t id = Arg_GetInt32(args, 0);
    if (const CLayerSequenceElement* e = SequenceElement(room, args)) {
        const CSequenceInstance* inst = SequenceInstance_Get(e->sequenceInstanceId);
        // An instance id is a table slot and slots are reused, so the id kept in the element could
        // name an instance that now belongs to another element. The back reference elementId rules
        // that out, and an instance already ending gets no further event.
        if (inst && inst->elementId == e->id && !inst->ending) SequenceManager_CallSequenceEvent(inst, 1, 0);
    }
    // The handler may have changed rooms or removed the element itself.
    if ((room = TargetRoom())) LayerElement_Destroy(room, id, true, false);
}

// Answers 0 rather than -1 on a miss, and looks only at the given layer: a sequence element that
// sits on another layer of the same room counts as absent.
void F_Exists(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetReal(&result, 0);
    if (!CountIs(argc, 2, "layer_sequence_exists")) return;
    CRoom* room = TargetRoom();
    CLayer* layer = room ? LayerArg(room, &args[0]) : nullptr;
    if (!layer) return;
    const CLayerElement* e = FirstOnLayerWithId(layer, Arg_GetInt32(args, 1));
    RValue_SetReal(&result, e && e->kind == LAYER_ELEMENT_SEQUENCE ? 1 : 0);
}

// The argument is compared with sequenceIndex, so the question answered is whether some element of
// the target room uses that sequence. No instance is looked up or created, and listed ids whose
// element can't be found are skipped.
void F_InstanceExists(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetBool(&result, false);
    if (!CountIs(argc, 1, "sequence_instance_exists")) return;
    const int32_t sequence = Arg_GetInt32(args, 0);
    CRoom* room = TargetRoom();
    if (!room) return;
    for (size_t i = 0; i < room->sequenceElementIds.size(); ++i) {
        const CLayerElement* e = LayerElement_FindById(room, int32_t(room->sequenceElementIds[i]), nullptr);
        if (e && e->kind == LAYER_ELEMENT_SEQUENCE && static_cast<const CLayerSequenceElement*>(e)->sequenceIndex == sequence)
            return RValue_SetBool(&result, true);
    }
}

// The five placement setters: a miss is a one-line warning.
template <auto Field, uint64_t Bit>
void Place(RValue& result, int argc, Args args, const char* name) {
    // The result stays -1 even when the value is stored, so a script can't read success from it.
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 2, name)) return;
    CLayerSequenceElement* e = SequenceElement(TargetRoom(), args);
    if (!e) return Console_Output("%s() - invalid sequence element specified\n", name);
    e->*Field = Arg_GetFloat(args, 1);
    // The bit is or-ed in, so several setters called before one update all keep their mark: an x
    // change followed by an angle change leaves both bits set.
    e->changeMask |= Bit;
}
// The function table needs plain functions of one signature, so each macro use wraps one
// instantiation of the template and passes the script name for the messages.
#define PLACE(fn, name, field, bit) \
    void fn(RValue& r, QBObjectBase*, QBObjectBase*, int argc, Args args) { Place<field, bit>(r, argc, args, name); }
// x and y share the position bit, and the two scales share the scale bit. Setting just one of a
// pair therefore marks the whole pair as changed.
PLACE(F_X, "layer_sequence_x", &CLayerSequenceElement::x, SEQUENCE_CHANGED_POSITION)
PLACE(F_Y, "layer_sequence_y", &CLayerSequenceElement::y, SEQUENCE_CHANGED_POSITION)
PLACE(F_Angle, "layer_sequence_angle", &CLayerSequenceElement::angle, SEQUENCE_CHANGED_ANGLE)
PLACE(F_XScale, "layer_sequence_xscale", &CLayerSequenceElement::xscale, SEQUENCE_CHANGED_SCALE)
PLACE(F_YScale, "layer_sequence_yscale", &CLayerSequenceElement::yscale, SEQUENCE_CHANGED_SCALE)
#undef PLACE

template <auto Field>
void Placement(RValue& result, int argc, Args args, const char* name) {
    // Reads the element itself and never asks for its instance, so it works before a play head
    // exists. Unlike the setters it gives no warning on a miss, and the -1 can't be told from an
    // element whose value really is -1.
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 1, name)) return;
    if (const CLayerSequenceElement* e = SequenceElement(TargetRoom(), args)) RValue_SetReal(&result, e->*Field);
}
#define PLACEMENT(fn, name, field) \
    void fn(RValue& r, QBObjectBase*, QBObjectBase*, int argc, Args args) { Placement<field>(r, argc, args, name); }
PLACEMENT(F_GetX, "layer_sequence_get_x", &CLayerSequenceElement::x)
PLACEMENT(F_GetY, "layer_sequence_get_y", &CLayerSequenceElement::y)
PLACEMENT(F_GetAngle, "layer_sequence_get_angle", &CLayerSequenceElement::angle)
PLACEMENT(F_GetXScale, "layer_sequence_get_xscale", &CLayerSequenceElement::xscale)
PLACEMENT(F_GetYScale, "layer_sequence_get_yscale", &CLayerSequenceElement::yscale)
#undef PLACEMENT

// The play-state built-ins: a missing element or instance answers the default silently.
template <typename Body>
void OnInstance(RValue& result, int argc, Args args, int want, const char* name, double fallback, Body&& body) {
    // The fallback is written first and the body replaces it only if it has something to answer.
    // Pause, play and the head setters leave it alone, so they return -1 on success too.
    RValue_SetReal(&result, fallback);
    if (!CountIs(argc, want, name)) return;
    if (CSequenceInstance* inst = InstanceArg(args)) body(*inst);
}

void F_HeadPos(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    OnInstance(result, argc, args, 2, "layer_sequence_headpos", -1, [&](CSequenceInstance& inst) {
        float head = Arg_GetFloat(args, 1);
        // Written as a negated comparison so that NaN also becomes 0. With a length of 60, -3
        // gives 0 and 75 gives 60; the end itself is allowed. If the sequence is gone, only the
        // lower bound applies.
        if (!(head > 0)) head = 0;
        if (const CSequence* s = Sequence_Get(inst.sequence); s && !(head < s->length)) head = s->length;
        // A head already resting at this position sets no change bit. Both fields must match,
        // since a head that has just arrived here still has a different previousHead.
        if (head == inst.head && head == inst.previousHead) return;
        // Both positions move together, so the jump doesn't look like travel from the old place to
        // the new one.
        inst.head = inst.previousHead = head;
        // The body is handed only the instance, while the change mask lives in the element, hence
        // the second lookup.
        if (auto* e = SequenceElement(TargetRoom(), args)) e->changeMask |= SEQUENCE_CHANGED_HEAD;
    });
}
void F_HeadDir(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    OnInstance(result, argc, args, 2, "layer_sequence_headdir", -1, [&](CSequenceInstance& inst) {
        // Only the sign counts: 2.5 gives 1 and -0.1 gives -1. Zero and NaN match neither test and
        // keep the current direction.
        const double d = Arg_GetReal(args, 1);
        if (d > 0) inst.direction = 1;
        else if (d < 0) inst.direction = -1;
    });
}
void F_SpeedScale(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    OnInstance(result, argc, args, 2, "layer_sequence_speedscale", -1,
               [&](CSequenceInstance& inst) { inst.speedScale = Arg_GetFloat(args, 1); });
}
void F_Pause(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    OnInstance(result, argc, args, 1, "layer_sequence_pause", -1, [](CSequenceInstance& inst) { inst.Pause(); });
}
// Resumes, and a finished head starts over from the end it travels away from.
void F_Play(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    OnInstance(result, argc, args, 1, "layer_sequence_play", -1, [](CSequenceInstance& inst) {
        inst.Play();
        // A head that was merely paused goes on from where it stands; the rewinding below is for
        // finished ones.
        if (!inst.finished) return;
        if (inst.direction >= 0) {
            inst.head = inst.previousHead = 0;
        } else if (const CSequence* s = Sequence_Get(inst.sequence)) {
            // Travelling backwards, a sequence of length 60 restarts at 59. If the sequence can't
            // be found the head stays put, but the finished flag is still cleared.
            inst.head = inst.previousHead = s->length - 1;
        }
        inst.finished = false;
    });
}

// The expression is pasted into a lambda whose parameter is called inst, so it has to use that
// name. These reads go through InstanceArg as well, which means that even a getter can give an
// element of the room being played its instance.
#define READ(fn, name, fallback, expr)                                                                \
    void fn(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {                      \
        OnInstance(result, argc, args, 1, name, fallback,                                              \
                   [&](CSequenceInstance& inst) { RValue_SetReal(&result, double(expr)); });           \
    }
// The direction falls back to 1, so a missing instance reads as moving forwards, while the others
// fall back to -1. The paused and finished flags thus have three answers: 1, 0, and -1 for no
// instance.
READ(F_GetHeadPos, "layer_sequence_get_headpos", -1, inst.head)
READ(F_GetHeadDir, "layer_sequence_get_headdir", 1, inst.direction)
READ(F_GetSpeedScale, "layer_sequence_get_speedscale", -1, inst.speedScale)
READ(F_IsPaused, "layer_sequence_is_paused", -1, inst.paused ? 1 : 0)
READ(F_IsFinished, "layer_sequence_is_finished", -1, inst.finished ? 1 : 0)
READ(F_GetLength, "layer_sequence_get_length", -1, Sequence_Get(inst.sequence) ? Sequence_Get(inst.sequence)->length : -1)
#undef READ

void F_GetInstance(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 1, "layer_sequence_get_instance")) return;
    // When no struct comes back, the -1 set above stands. Otherwise that value is released before
    // the object takes its place.
    if (SequenceInstanceStruct* s = SequenceInstance_NewStruct(InstanceArg(args))) {
        RValue_Free(&result);
        RValue_InitObject(&result, s);
    }
}

// Goes from the element's sequenceIndex straight to the sequence, so no instance is needed or
// created.
void F_GetSequence(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 1, "layer_sequence_get_sequence")) return;
    CLayerSequenceElement* e = SequenceElement(TargetRoom(), args);
    if (CSequence* s = e ? Sequence_Get(e->sequenceIndex) : nullptr) SequenceStruct_SetResult(&result, Sequence_Struct(s));
}

// The last column repeats the argument count that each function checks for itself through CountIs,
// so a change to one has to be made in both.
const room_fn::Entry kFunctions[] = {
    {"layer_sequence_create", F_Create, 4},
    {"layer_sequence_destroy", F_Destroy, 1},
    {"layer_sequence_exists", F_Exists, 2},
    {"layer_sequence_x", F_X, 2},
    {"layer_sequence_y", F_Y, 2},
    {"layer_sequence_angle", F_Angle, 2},
    {"layer_sequence_xscale", F_XScale, 2},
    {"layer_sequence_yscale", F_YScale, 2},
    {"layer_sequence_headpos", F_HeadPos, 2},
    {"layer_sequence_headdir", F_HeadDir, 2},
    {"layer_sequence_pause", F_Pause, 1},
    {"layer_sequence_play", F_Play, 1},
    {"layer_sequence_speedscale", F_SpeedScale, 2},
    {"layer_sequence_get_x", F_GetX, 1},
    {"layer_sequence_get_y", F_GetY, 1},
    {"layer_sequence_get_angle", F_GetAngle, 1},
    {"layer_sequence_get_xscale", F_GetXScale, 1},
    {"layer_sequence_get_yscale", F_GetYScale, 1},
    {"layer_sequence_get_headpos", F_GetHeadPos, 1},
    {"layer_sequence_get_headdir", F_GetHeadDir, 1},
    {"layer_sequence_get_instance", F_GetInstance, 1},
    {"layer_sequence_get_sequence", F_GetSequence, 1},
    {"layer_sequence_is_paused", F_IsPaused, 1},
    {"layer_sequence_is_finished", F_IsFinished, 1},
    {"layer_sequence_get_speedscale", F_GetSpeedScale, 1},
    {"layer_sequence_get_length", F_GetLength, 1},
    {"sequence_instance_exists", F_InstanceExists, 1},
};

}  // namespace

// The span points at the static table, so it stays valid for the whole run and nothing is copied.
std::span<const room_fn::Entry> Sequence_LayerFunctions() { return kFunctions; }
