// The sequence built-ins: sequences and tracks made, found, queried and destroyed from script
// code, and the older property calls on a sequence.
#include <algorithm>

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_String.h"
#include "Function_Args.h"
#include "Function_DS.h"
#include "Function_Library.h"
#include "Object_Main.h"
#include "Sequence.h"
#include "SequenceEval.h"
#include "SequencePlayer.h"
#include "SequenceStructs.h"
#include "TimeLine_Main.h"

namespace sequence_fn {

using Args = RValue*;

// A track given as its struct or its id; null when none.
CSequenceTrack* TrackArg(const RValue* args, int n) {
    // A struct that is not a track gives null here; it is not tried as an id afterwards.
    const RValue* a = &args[n];
    if (RValue_Kind(a) == KIND_OBJECT) return Track_FromValue(a);
    return TrackRegistry_Find(Arg_GetInt32(args, n));
}

void SetSequenceResult(RValue& result, CSequence* s) { SequenceStruct_SetResult(&result, Sequence_Struct(s)); }

// ---- Sequence assets --------------------------------------------------------------------------------

void F_Create(BUILTIN_PARAMS) {
    // The result is set before anything can fail, so each early return leaves -1 behind. The other
    // built-ins here start the same way.
    RValue_SetReal(&result, -1);
    CSequence* s = Sequence_Create();
    if (!s) return Error_Report("sequence_create() - could not create new sequence");
    SetSequenceResult(result, s);
}

// The count is checked before args is read, and the sequence must be found before its fields are.
// The result stays -1 after a successful destroy too.
void F_Destroy(BUILTIN_PARAMS) {
    RValue_SetReal(&result, -1);
    if (argc != 1) return Error_Report("sequence_destroy() - requires a sequence ID or object");
    CSequence* s = Sequence_GetArg(args, 0);
    if (!s) return Error_Report("sequence_destroy() - specified sequence not valid");
    if (s->fromDataFile) return Error_Report("sequence_destroy() - can't delete a sequence created in the IDE");
    // This comes last, so the refusal only concerns a sequence that could otherwise be destroyed.
    if (Sequence_RefusedDuringUpdate()) return;
    Sequence_Destroy(s);
}

// Answers 1 or 0; -1 is left only by a wrong argument count. A struct of another kind, or one
// whose sequence has gone, answers 0.
void F_Exists(BUILTIN_PARAMS) {
    RValue_SetReal(&result, -1);
    if (argc != 1) return Error_Report("sequence_exists() - requires a sequence ID or struct");
    if (RValue_Kind(&args[0]) == KIND_OBJECT) return RValue_SetReal(&result, Sequence_FromValue(&args[0]) ? 1 : 0);
    RValue_SetReal(&result, Sequence_Exists(int32_t(Arg_GetRef(args, 0, REF_SEQUENCE, true))) ? 1 : 0);
}

// Unlike the older calls below, an unknown sequence is reported as an error here.
void F_Get(BUILTIN_PARAMS) {
    RValue_SetReal(&result, -1);
    if (argc != 1) return Error_Report("sequence_get() - requires a sequence ID");
    CSequence* s = Sequence_GetArg(args, 0);
    if (!s) return Error_Report("sequence_get() - specified sequence not valid");
    SetSequenceResult(result, s);
}

// An unknown sequence quietly leaves -1, while a known one without objects gives an array of
// length 0. The entries are object references, not plain numbers.
void F_GetObjects(BUILTIN_PARAMS) {
    RValue_SetReal(&result, -1);
    if (argc != 1) return Error_Report("sequence_get_objects() - wrong number of arguments");
    const CSequence* s = Sequence_GetArg(args, 0);
    if (!s) return;
    const std::vector<int32_t> objects = Sequence_GetObjects(s);
    RValueArray* array = FunctionArray_Create(&result, int32_t(objects.size()), nullptr);
    for (size_t i = 0; i < objects.size(); ++i) RValue_SetRef(&array->items[i], REF_OBJECT, objects[i]);
}

// Lists only the sequence's top-level tracks, as plain ids that TrackArg accepts; the tracks
// nested in one come from sequence_track_get_tracks.
void F_GetTracks(BUILTIN_PARAMS) {
    RValue_SetReal(&result, -1);
    if (argc != 1) return Error_Report("sequence_get_tracks() - wrong number of arguments");
    const CSequence* s = Sequence_GetArg(args, 0);
    if (!s) return;
    RValueArray* array = FunctionArray_Create(&result, int32_t(s->tracks.size()), nullptr);
    for (size_t i = 0; i < s->tracks.size(); ++i) RValue_SetReal(&array->items[i], s->tracks[i]->id);
}

// The older calls: a wrong count reports "<name>() - wrong number of arguments"; an unknown
// sequence leaves -1 quietly.
template <typename Do>
void OnSequence(RValue& result, int argc, Args args, int want, const char* name, Do&& action) {
    // Actions that only change the sequence leave this -1 as their result, so the setters below
    // return -1 on success as well.
    RValue_SetReal(&result, -1);
    if (argc != want) return Error_Report("%s() - wrong number of arguments", name);
    // The action runs at once or not at all, so the lambdas may capture the caller's result and
    // args by reference.
    if (CSequence* s = Sequence_GetArg(args, 0)) action(*s);
}

void F_GetLength(BUILTIN_PARAMS) {
    OnSequence(result, argc, args, 1, "sequence_get_length", [&](CSequence& s) { RValue_SetReal(&result, s.length); });
}
void F_GetFps(BUILTIN_PARAMS) {
    OnSequence(result, argc, args, 1, "sequence_get_fps", [&](CSequence& s) { RValue_SetReal(&result, s.playbackSpeed); });
}
void F_GetLoopmode(BUILTIN_PARAMS) {
    OnSequence(result, argc, args, 1, "sequence_get_loopmode", [&](CSequence& s) { RValue_SetReal(&result, s.loopmode); });
}
void F_GetName(BUILTIN_PARAMS) {
    OnSequence(result, argc, args, 1, "sequence_get_name", [&](CSequence& s) {
        // The result already holds the -1 from OnSequence, so it is released before the string
        // goes in. A sequence without a name reads as an empty string.
        RValue_Free(&result);
        RValue_SetString(&result, s.name ? s.name->c_str() : "");
    });
}
void F_Length(BUILTIN_PARAMS) {
    OnSequence(result, argc, args, 2, "sequence_length", [&](CSequence& s) {
        // The length is read as an integer, so it is a whole number; -5 is stored as 0. The heads
        // of running instances are not moved here.
        const int32_t length = Arg_GetInt32(args, 1);
        s.length = float(length > 0 ? length : 0);
    });
}
void F_Fps(BUILTIN_PARAMS) {
    OnSequence(result, argc, args, 2, "sequence_fps", [&](CSequence& s) {
        const float fps = Arg_GetFloat(args, 1);
        // Fractions are kept, so 12.5 stays 12.5; negative values and not a number become 0.
        s.playbackSpeed = fps > 0 ? fps : 0;
    });
}
void F_Loopmode(BUILTIN_PARAMS) {
    OnSequence(result, argc, args, 2, "sequence_loopmode", [&](CSequence& s) { s.loopmode = Arg_GetInt32(args, 1); });
}
void F_Name(BUILTIN_PARAMS) {
    OnSequence(result, argc, args, 2, "sequence_name", [&](CSequence& s) {
        const char* text = Arg_GetString(args, 1);
        // A null text is stored as an empty string, so the name counts as set afterwards.
        s.name = std::string(text ? text : "");
    });
}

// ---- Tracks -------------------------------------------------------------------------------------------

template <typename Do>
void OnTrack(RValue& result, int argc, Args args, int want, const char* name, double initial, Do&& action) {
    // The caller picks the answer for a wrong count or an unknown track: 0 for the keyframe count
    // and the nested tracks, -1 for the others.
    RValue_SetReal(&result, initial);
    if (argc != want) return Error_Report("%s() - wrong number of arguments", name);
    if (CSequenceTrack* t = TrackArg(args, 0)) action(*t);
}

void F_TrackGetName(BUILTIN_PARAMS) {
    OnTrack(result, argc, args, 1, "sequence_track_get_name", -1, [&](CSequenceTrack& t) {
        RValue_Free(&result);
        RValue_SetString(&result, t.name ? t.name->c_str() : "");
    });
}
void F_TrackGetType(BUILTIN_PARAMS) {
    OnTrack(result, argc, args, 1, "sequence_track_get_type", -1, [&](CSequenceTrack& t) { RValue_SetReal(&result, t.type); });
}
// An unknown track and a track without keyframes both read as 0.
void F_TrackGetNumKeyframes(BUILTIN_PARAMS) {
    OnTrack(result, argc, args, 1, "sequence_track_get_numkeyframes", 0,
            [&](CSequenceTrack& t) { RValue_SetReal(&result, Track_GetNumKeyframes(&t)); });
}
void F_TrackGetTracks(BUILTIN_PARAMS) {
    OnTrack(result, argc, args, 1, "sequence_track_get_tracks", 0, [&](CSequenceTrack& t) {
        RValueArray* array = FunctionArray_Create(&result, int32_t(t.tracks.size()), nullptr);
        for (size_t i = 0; i < t.tracks.size(); ++i) RValue_SetReal(&array->items[i], t.tracks[i]->id);
    });
}
// Lists the curves the track itself holds, as references. A shared curve that a key takes from the
// table is not in this list; DescribeKeyframe shows it as curve_index.
void F_TrackGetAnimcurves(BUILTIN_PARAMS) {
    OnTrack(result, argc, args, 1, "sequence_track_get_animcurves", -1, [&](CSequenceTrack& t) {
        RValueArray* array = FunctionArray_Create(&result, int32_t(t.curves.size()), nullptr);
        for (size_t i = 0; i < t.curves.size(); ++i) RValue_SetRef(&array->items[i], REF_ANIMCURVE, t.curves[i]->id);
    });
}

// The id of a curve key's curve: an embedded one among the track's own, a shared one in the table.
int32_t CurveIndex(const CSequenceTrack& t, const CCurveKey& k) {
    // The embedded flag decides where curveId is looked up, as the track's own curves and the
    // table are searched separately. An id not found there gives -1.
    const CAnimCurve* c = k.embedded ? t.FindCurve(k.curveId) : AnimCurve_Get(k.curveId);
    return c ? c->id : -1;
}

// The keyframe described in a new ds_map, or -1.
int32_t DescribeKeyframe(CSequenceTrack& t, int32_t index) {
    TrackKeyStore* store = Track_GetKeyframeStore(&t);
    // Valid indices run from 0 to the count less one: with 3 keyframes, 2 is the last and 3 gives
    // -1. The test has to come before At is called.
    if (index < 0 || index >= Track_GetNumKeyframes(&t) || !store) return -1;
    const Keyframe<CTrackKeyBase>& k = store->store.At(index);
    // Only the first channel is described, and a keyframe with no key there gives -1. Leaving
    // before the map is made means there is nothing to destroy.
    if (k.channels.empty() || !k.channels[0].second) return -1;
    const CTrackKeyBase* key = k.channels[0].second;
    // Nothing here keeps the map's index once it is returned, so the script code that receives it
    // has to destroy the map.
    const int32_t map = DS_Map_CreateFromPairs(0);
    auto number = [&](const char* name, double v) { DS_Map_AddNumber(map, name, v); };
    // A missing text is stored as an empty string, so the entry exists either way.
    auto text = [&](const char* name, const std::optional<std::string>& v) {
        DS_Map_AddString(map, name, v ? v->c_str() : "");
    };
    number("key", k.time);
    number("length", k.length);
    number("stretch", k.stretch ? 1 : 0);
    number("disabled", k.disabled ? 1 : 0);
    // The track's type alone picks the class the key is cast to, and static_cast does not check
    // it, so the keys in a track must be of the class its type calls for. A new track type needs
    // its own case here to be described.
    switch (t.type) {
        case SEQ_TRACK_GRAPHIC: number("sprite_index", static_cast<const CGraphicTrackKey*>(key)->sprite); break;
        case SEQ_TRACK_AUDIO: {
            auto* a = static_cast<const CAudioTrackKey*>(key);
            number("sound_index", a->sound);
            number("emitter_index", a->emitter);
            number("mode", a->mode);
            break;
        }
        case SEQ_TRACK_REAL: {
            auto* r = static_cast<const CRealTrackKey*>(key);
            number("value", r->value);
            // This is the id of the curve found, or -1 when the key has none that can be found;
            // the plain value is given beside it in both cases.
            number("curve_index", CurveIndex(t, *r));
            break;
        }
        case SEQ_TRACK_COLOUR: number("value", static_cast<const CColorTrackKey*>(key)->colour); break;
        case SEQ_TRACK_BOOL: number("value", static_cast<const CBoolTrackKey*>(key)->value ? 1 : 0); break;
        case SEQ_TRACK_STRING: text("value", static_cast<const CStringTrackKey*>(key)->value); break;
        case SEQ_TRACK_SEQUENCE: number("sequence_index", static_cast<const CSequenceTrackKey*>(key)->sequence); break;
        case SEQ_TRACK_INSTANCE: number("object_index", static_cast<const CInstanceTrackKey*>(key)->object); break;
        case SEQ_TRACK_TEXT: {
            auto* x = static_cast<const CTextTrackKey*>(key);
            text("text", x->text);
            number("wrap", x->wrap ? 1 : 0);
            // Both alignments share one number, horizontal in the low byte and vertical in the
            // next: 258 is 0x0102, which gives alignmentV 1 and alignmentH 2.
            number("alignmentV", (x->alignment >> 8) & 0xFF);
            number("alignmentH", x->alignment & 0xFF);
            number("font_index", x->font);
            break;
        }
        case SEQ_TRACK_PARTICLE: number("particle_index", static_cast<const CParticleTrackKey*>(key)->particleSystem); break;
        // A type with no case has already had its four common entries written, so the map is
        // destroyed before -1 is returned; otherwise it would stay allocated with nobody knowing
        // its index.
        default: DS_Map_DestroyByIndex(map); return -1;
    }
    return map;
}

void F_TrackGetKeyframe(BUILTIN_PARAMS) {
    RValue_SetReal(&result, -1);
    if (argc != 2) return Error_Report("sequence_track_get_keyframe() - wrong number of arguments");
    const int32_t index = Arg_GetInt32(args, 1);
    if (index < 0) return;
    // The result is the index of a new map on each successful call, even for the same keyframe.
    if (CSequenceTrack* t = TrackArg(args, 0)) RValue_SetReal(&result, DescribeKeyframe(*t, index));
}

// The type the new-object built-ins are given: a wrong count is reported and the type still read
// when there is one.
bool NewObjectType(RValue& result, int argc, Args args, const char* name, int32_t* type) {
    RValue_SetReal(&result, -1);
    if (argc != 1) Error_Report("%s() - requires a type parameter", name);
    // Without an argument there is no args[0] to read. On false the type stays unwritten, so
    // callers must return without using it; with two arguments the error is reported and the first
    // one is still used.
    if (argc < 1) return false;
    *type = Arg_GetInt32(args, 0);
    return true;
}

// A new track for script code to fill; it belongs to its struct until a sequence or track takes it.
void F_TrackNew(BUILTIN_PARAMS) {
    int32_t type;
    if (!NewObjectType(result, argc, args, "sequencetrack_new", &type)) return;
    // Types 12, 15 and 16 are refused even where the range would admit them. 15 and 16 are the
    // message and moment keys, whose keyframes F_KeyframeNew makes.
    const bool known = type >= SEQ_TRACK_GRAPHIC && type <= SEQ_TRACK_PARTICLE && type != 12 && type != 15 && type != 16;
    if (!known) return Error_Report("Unsupported track type");
    auto track = std::make_unique<CSequenceTrack>(type);
    // The struct is made while track still owns the object, because track.get() would be null
    // after the move. Keep then hands ownership to the struct, and from there on only s may be
    // used.
    SequenceObjectStruct* s = Track_Struct(track.get());
    s->Keep(std::move(track));
    SequenceStruct_SetResult(&result, s);
}

// The key types: every track type with keyframes, and the message (15) and moment (16) keys.
bool IsKeyType(int32_t type) {
    // Two closed ranges, so types lying between SEQ_TRACK_SEQUENCE and SEQ_TRACK_SPRITEFRAMES are
    // refused.
    return (type >= SEQ_TRACK_GRAPHIC && type <= SEQ_TRACK_SEQUENCE) || (type >= SEQ_TRACK_SPRITEFRAMES && type <= SEQ_TRACK_PARTICLE);
}

// A new keyframe (empty) or key (default values) for script code to fill; it belongs to its
// struct until a store or keyframe takes it.
void F_KeyframeNew(BUILTIN_PARAMS) {
    int32_t type;
    if (!NewObjectType(result, argc, args, "sequencekeyframe_new", &type)) return;
    if (!IsKeyType(type)) return Error_Report("Unsupported keyframe type");
    // Held by the common base so that one variable serves all three templates. The base pointer
    // does not say which template it is, so keyClass has to be set along with it in each branch.
    std::unique_ptr<ScriptLinked> keyframe;
    int32_t keyClass = SequenceObjectStruct::KEYFRAME_TRACK;
    if (type == 15) {
        keyframe = std::make_unique<Keyframe<CMessageEventKey>>();
        keyClass = SequenceObjectStruct::KEYFRAME_MESSAGE;
    } else if (type == 16) {
        keyframe = std::make_unique<Keyframe<CMomentEventKey>>();
        keyClass = SequenceObjectStruct::KEYFRAME_MOMENT;
    } else {
        // All the other key types share this template. The type is only checked, not stored in the
        // keyframe, so asking for a graphic or an audio keyframe gives the same empty object.
        keyframe = std::make_unique<Keyframe<CTrackKeyBase>>();
    }
    SequenceObjectStruct* s = Keyframe_Struct(keyframe.get(), keyClass);
    // As with a new track, the struct takes ownership only after it was made from the raw pointer.
    s->Keep(std::move(keyframe));
    SequenceStruct_SetResult(&result, s);
}

void F_KeyframeDataNew(BUILTIN_PARAMS) {
    int32_t type;
    if (!NewObjectType(result, argc, args, "sequencekeyframedata_new", &type)) return;
    // A refused type and a type for which Track_NewKey gives no key both end in the same error.
    // The null test must come before KeyData_Struct and Keep, since s is used without a check.
    std::unique_ptr<CTrackKeyBase> key = IsKeyType(type) ? Track_NewKey(type) : nullptr;
    if (!key) return Error_Report("Unsupported keyframe type");
    SequenceObjectStruct* s = KeyData_Struct(key.get());
    s->Keep(std::move(key));
    SequenceStruct_SetResult(&result, s);
}

// The sequence instance drives an existing instance (an id above 9999) or one of another object
// in place of the instances it would make for the object's instance keys.
void F_InstanceOverrideObject(BUILTIN_PARAMS) {
    RValue_SetReal(&result, -1);
    if (argc != 3) return Error_Report("sequence_instance_override_object() - wrong number of arguments");
    QBObjectBase* o = RValue_AsObject(&args[0]);
    // The kind is tested before the cast, and Instance() then gives null if the slot no longer
    // holds the instance this struct was made for. Both cases lead to the error below.
    CSequenceInstance* instance = o && o->m_kind == OBJECT_KIND_SEQUENCE_INSTANCE
                                      ? static_cast<SequenceInstanceStruct*>(o)->Instance()
                                      : nullptr;
    if (!instance) return Error_Report("sequence_instance_override_object() - specified sequence instance is not valid");
    const CSequence* s = Sequence_Get(instance->sequence);
    // The instance is valid but its sequence is not found: this returns -1 without an error.
    if (!s) return;
    const int32_t object = Arg_GetRefIndex(args, 1, REF_OBJECT, Object_Count(), nullptr, false, false);
    const int32_t id = Arg_GetInt32(args, 2);
    // This must stay a named local so that it lasts until the call below has returned; an unnamed
    // temporary would end at this line.
    SequenceStackScope onSequence(s);
    // The walk starts from the sequence's top-level tracks. Nothing writes the result afterwards,
    // so it is -1 on success too.
    SequenceInstance_SetUpInstanceTracks(instance, s->tracks, object, id, -1);
}

// InitFunctions_Sequence registers exactly these rows, so a new built-in needs one here. Its count
// should agree with the one the function itself checks: sequence_length has 2 here and passes 2 to
// OnSequence.
const struct {
    const char* name;
    BuiltinCallback fn;
    int argc;
} kFunctions[] = {
    {"sequence_length", F_Length, 2},
    {"sequence_fps", F_Fps, 2},
    {"sequence_loopmode", F_Loopmode, 2},
    {"sequence_name", F_Name, 2},
    {"sequence_get_length", F_GetLength, 1},
    {"sequence_get_fps", F_GetFps, 1},
    {"sequence_get_loopmode", F_GetLoopmode, 1},
    {"sequence_get_name", F_GetName, 1},
    {"sequence_get_tracks", F_GetTracks, 1},
    {"sequence_track_get_name", F_TrackGetName, 1},
    {"sequence_track_get_type", F_TrackGetType, 1},
    {"sequence_track_get_animcurves", F_TrackGetAnimcurves, 1},
    {"sequence_track_get_numkeyframes", F_TrackGetNumKeyframes, 1},
    {"sequence_track_get_keyframe", F_TrackGetKeyframe, 2},
    {"sequence_track_get_tracks", F_TrackGetTracks, 1},
    {"sequence_create", F_Create, 0},
    {"sequence_destroy", F_Destroy, 1},
    {"sequence_get", F_Get, 1},
    {"sequence_exists", F_Exists, 1},
    {"sequence_track_new", F_TrackNew, 1},
    {"sequence_keyframe_new", F_KeyframeNew, 1},
    {"sequence_keyframedata_new", F_KeyframeDataNew, 1},
    {"sequence_get_objects", F_GetObjects, 1},
    {"sequence_instance_override_object", F_InstanceOverrideObject, 3},
};

}  // namespace sequence_fn

// The value's kind decides how it is read, and there is no second try: a struct of another kind
// gives null and is not taken as an index.
CSequence* Sequence_GetArg(const RValue* args, int n) {
    const RValue* a = &args[n];
    if (RValue_Kind(a) == KIND_OBJECT) return Sequence_FromValue(a);
    // The name is turned into an index first, so names and indices end in the same Sequence_Get
    // lookup.
    if (RValue_Kind(a) == KIND_STRING) return Sequence_Get(Sequence_FindByName(RValue_GetString(a)));
    return Sequence_Get(int32_t(Arg_GetRef(args, n, REF_SEQUENCE, false)));
}

// Must run before script code can reach these functions by name.
void InitFunctions_Sequence() {
    for (const auto& e : sequence_fn::kFunctions) Function_Add(e.name, e.fn, e.argc, false);
}
