// Sequences, tracks, keyframes and keyframe data as script structs: each property reads or
// writes the engine object through a getter and a setter on the class's shared prototype.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <strings.h>

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_GC.h"
#include "Code_String.h"
#include "Console.h"
#include "Function_Args.h"
#include "Sequence.h"
#include "SequenceEval.h"
#include "SequenceStructs.h"

ScriptLinked::~ScriptLinked() {
    if (script) script->TargetGone();
}

SequenceObjectStruct::SequenceObjectStruct(ScriptLinked* object, int32_t kind, int32_t keyClass)
    : target(object), keyframeClass(keyClass) {
    m_kind = kind;
    Register();
    object->script = this;
}

void SequenceObjectStruct::Unlink() {
    if (target) target->script = nullptr;
    target = nullptr;
    owned.reset();
}

// The collector calls this on the main thread before the struct is released.
void SequenceObjectStruct::FreeResources() { Unlink(); }

void SequenceObjectStruct::ReleaseMembers(bool keepTable, GCDeferredList* deferred) {
    Unlink();
    ReleaseAll(keepTable, deferred);
    delete this;
}

void SequenceObjectStruct::TargetGone() {
    target = nullptr;
    if (pinned) GCRoots_Remove(this);
    pinned = false;
}

void SequenceStruct_SetResult(RValue* result, SequenceObjectStruct* s) {
    RValue_Free(result);
    if (s) RValue_InitObject(result, s);
    else RValue_InitUndefined(result);
}

namespace {

using Getter = PropertyFunction;

// ---- Shared conventions ------------------------------------------------------------------------------

bool HasIndex(RValue* index) { return RValue_ToInt64(index) != PROPERTY_NO_INDEX; }
int64_t IndexValue(RValue* index) { return RValue_ToInt64(index); }

// Scalar properties refuse an index.
bool ScalarIndexRefused(RValue* index) {
    if (!HasIndex(index)) return false;
    Error_Report("trying to index a property which is not an array");
    return true;
}

template <typename T>
T* Target(QBObjectBase* self, int32_t kind) {
    if (!self || self->m_kind != kind) return nullptr;
    return dynamic_cast<T*>(static_cast<SequenceObjectStruct*>(self)->target);
}
CSequence* SequenceOf(QBObjectBase* self) { return Target<CSequence>(self, OBJECT_KIND_SEQUENCE); }
CSequenceTrack* TrackOf(QBObjectBase* self) { return Target<CSequenceTrack>(self, OBJECT_KIND_SEQUENCE_TRACK); }
CTrackKeyBase* KeyOf(QBObjectBase* self) { return Target<CTrackKeyBase>(self, OBJECT_KIND_SEQUENCE_KEYDATA); }

std::string TextOf(const RValue* value) {
    const char* text = Arg_ReadString(value, 0);
    return text ? text : "";
}

void SetText(RValue* result, const std::optional<std::string>& text) {
    RValue_Free(result);
    RValue_SetString(result, text ? text->c_str() : "");
}
void SetInt32(RValue* result, int32_t n) {
    RValue_Free(result);
    result->i64 = 0;
    result->i32 = n;
    result->flags = 0;
    result->kind = KIND_INT32;
}

// A list of engine objects as an array of their structs, or one of them by index.
template <typename Make>
void ListGet(RValue* result, RValue* index, int32_t count, Make&& make) {
    if (HasIndex(index)) {
        const int64_t i = IndexValue(index);
        if (i < 0 || i >= count)
            return Error_Report("trying to access index %d from an array with %d elements", int32_t(i), count);
        return SequenceStruct_SetResult(result, make(int32_t(i)));
    }
    RValueArray* array = FunctionArray_Create(result, count, nullptr);
    for (int32_t i = 0; i < count; ++i) {
        if (SequenceObjectStruct* s = make(i)) RValue_InitObject(&array->items[i], s);
    }
}

// The keyframes of a store as structs.
template <typename Key>
void KeyframesGet(RValue* result, RValue* index, CKeyFrameStore<Key>& store, int32_t keyClass) {
    ListGet(result, index, store.Count(), [&](int32_t i) { return Keyframe_Struct(&store.At(i), keyClass); });
}

// ---- Sequence ----------------------------------------------------------------------------------------

#define SEQ_GETTER(fn, expr)                                                          \
    void fn(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {   \
        CSequence* s = SequenceOf(self);                                               \
        if (!s || ScalarIndexRefused(args[0])) return;                                 \
        expr;                                                                          \
    }
#define SEQ_SETTER(fn, expr)                                                       \
    void fn(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {       \
        CSequence* s = SequenceOf(self);                                            \
        if (!s || ScalarIndexRefused(args[1])) return;                              \
        RValue* value = args[0];                                                    \
        expr;                                                                       \
    }

SEQ_GETTER(SeqGetName, SetText(result, s->name))
SEQ_SETTER(SeqSetName, s->name = TextOf(value))
SEQ_GETTER(SeqGetLoop, RValue_SetReal(result, s->loopmode))
SEQ_SETTER(SeqSetLoop, s->SetLoopMode(RValue_ToReal(value)))
SEQ_GETTER(SeqGetSpeed, RValue_SetReal(result, s->playbackSpeed))
SEQ_SETTER(SeqSetSpeed, s->playbackSpeed = float(RValue_ToReal(value)))
SEQ_GETTER(SeqGetSpeedType, RValue_SetReal(result, s->playbackSpeedType))
SEQ_SETTER(SeqSetSpeedType, s->SetPlaybackSpeedType(RValue_ToReal(value)))
SEQ_GETTER(SeqGetLength, RValue_SetReal(result, s->length))
SEQ_SETTER(SeqSetLength, s->length = std::max(0.0f, float(RValue_ToReal(value))))
SEQ_GETTER(SeqGetXOrigin, RValue_SetReal(result, s->xorigin))
SEQ_SETTER(SeqSetXOrigin, s->xorigin = float(RValue_ToReal(value)))
SEQ_GETTER(SeqGetYOrigin, RValue_SetReal(result, s->yorigin))
SEQ_SETTER(SeqSetYOrigin, s->yorigin = float(RValue_ToReal(value)))
SEQ_GETTER(SeqGetVolume, RValue_SetReal(result, s->volume))
SEQ_SETTER(SeqSetVolume, const float v = float(RValue_ToReal(value)); s->volume = v > 0 ? v : 0)

void SeqGetMessages(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    if (CSequence* s = SequenceOf(self))
        KeyframesGet(result, args[0], s->messages.store, SequenceObjectStruct::KEYFRAME_MESSAGE);
}
void SeqGetMoments(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    if (CSequence* s = SequenceOf(self))
        KeyframesGet(result, args[0], s->moments.store, SequenceObjectStruct::KEYFRAME_MOMENT);
}

using TrackList = std::vector<std::unique_ptr<CSequenceTrack>>;

void TracksGet(RValue* result, RValue* index, TrackList& tracks) {
    ListGet(result, index, int32_t(tracks.size()), [&](int32_t i) { return Track_Struct(tracks[size_t(i)].get()); });
}

// The owner list a placed track sits in: its parent's, or that of the sequence holding it at the top.
TrackList* OwnerList(const CSequenceTrack* track) {
    if (track->parent) return &track->parent->tracks;
    std::vector<int32_t> ids;
    Sequence_GetIds(&ids);
    for (int32_t id : ids) {
        TrackList& top = Sequence_Get(id)->tracks;
        for (const auto& t : top)
            if (t.get() == track) return &top;
    }
    return nullptr;
}

// Takes a track out of wherever it is owned: its struct (not placed yet) or its owner's list.
std::unique_ptr<CSequenceTrack> TakeTrack(CSequenceTrack* track) {
    SequenceObjectStruct* s = track->script;
    if (s && s->owned.get() == track) {
        s->owned.release();
        return std::unique_ptr<CSequenceTrack>(track);
    }
    TrackList* list = OwnerList(track);
    if (!list) return nullptr;
    auto at = std::find_if(list->begin(), list->end(), [&](const auto& t) { return t.get() == track; });
    std::unique_ptr<CSequenceTrack> out = std::move(*at);
    list->erase(at);
    out->parent = nullptr;
    return out;
}

bool IsAncestorOrSelf(const CSequenceTrack* candidate, const CSequenceTrack* of) {
    for (const CSequenceTrack* t = of; t; t = t->parent)
        if (t == candidate) return true;
    return false;
}

// The list setter of a sequence's or a track's `tracks`. Replaced tracks that script code still
// holds go back to their structs; the others are destroyed.
void SetTrackList(TrackList& list, CSequenceTrack* holder, RValue* value, RValue* index) {
    if (HasIndex(index)) return Error_Report("Can't currently set an individual element of the tracks property");
    if (RValue_Kind(value) != KIND_ARRAY || !value->arr) return;
    RValueArray* array = value->arr;
    const int32_t n = RValueArray_Length(array);
    if (n > 0 && !array->items) return Error_Report("Invalid array passed to tracks property");
    std::vector<CSequenceTrack*> wanted;
    for (int32_t i = 0; i < n; ++i) {
        RValue* e = &array->items[i];
        QBObjectBase* o = RValue_AsObject(e);
        if (!o || o->m_kind != OBJECT_KIND_SEQUENCE_TRACK)
            return Error_Report("Entry %d in array passed to tracks property is not a track", i);
        CSequenceTrack* t = TrackOf(o);
        // A track cannot hold itself or a track it sits in; a gone track has nothing to place.
        if (!t || (holder && IsAncestorOrSelf(t, holder))) continue;
        if (std::find(wanted.begin(), wanted.end(), t) == wanted.end()) wanted.push_back(t);
    }
    // The walk over a sequence's tracks holds references into these lists.
    if (SequenceStack_InUse()) {
        Console_Output("The tracks of a sequence cannot be changed while it is being updated\n");
        return;
    }
    TrackList old = std::move(list);
    list.clear();
    for (CSequenceTrack* t : wanted) {
        std::unique_ptr<CSequenceTrack> taken;
        auto mine = std::find_if(old.begin(), old.end(), [&](const auto& o) { return o.get() == t; });
        if (mine != old.end()) taken = std::move(*mine);
        else taken = TakeTrack(t);
        if (!taken) continue;
        taken->parent = holder;
        list.push_back(std::move(taken));
    }
    for (auto& t : old) {
        if (!t) continue;
        t->parent = nullptr;
        if (SequenceObjectStruct* s = t->script) s->owned = std::move(t);
    }
}

void SeqGetTracks(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    if (CSequence* s = SequenceOf(self)) TracksGet(result, args[0], s->tracks);
}
void SeqSetTracks(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    if (CSequence* s = SequenceOf(self)) SetTrackList(s->tracks, nullptr, args[0], args[1]);
}

const QBObjectBase::PropertyEntry kSequenceRows[] = {
    {"name", SeqGetName, SeqSetName},
    {"loopmode", SeqGetLoop, SeqSetLoop},
    {"playbackSpeed", SeqGetSpeed, SeqSetSpeed},
    {"playbackSpeedType", SeqGetSpeedType, SeqSetSpeedType},
    {"length", SeqGetLength, SeqSetLength},
    {"xorigin", SeqGetXOrigin, SeqSetXOrigin},
    {"yorigin", SeqGetYOrigin, SeqSetYOrigin},
    {"volume", SeqGetVolume, SeqSetVolume},
    {"messageEventKeyframes", SeqGetMessages, nullptr},
    {"momentKeyframes", SeqGetMoments, nullptr},
    {"tracks", SeqGetTracks, SeqSetTracks},
};

// ---- Tracks ------------------------------------------------------------------------------------------

#define TRACK_GETTER(fn, expr)                                                        \
    void fn(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {   \
        CSequenceTrack* t = TrackOf(self);                                             \
        if (!t || ScalarIndexRefused(args[0])) return;                                 \
        expr;                                                                          \
    }
#define TRACK_SETTER(fn, expr)                                                     \
    void fn(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {       \
        CSequenceTrack* t = TrackOf(self);                                          \
        if (!t || ScalarIndexRefused(args[1])) return;                              \
        RValue* value = args[0];                                                    \
        expr;                                                                       \
    }

// The first sub-track of a type, or null.
CSequenceTrack* SubTrackOfType(const CSequenceTrack* t, int32_t type) {
    for (const auto& c : t->tracks)
        if (c->type == type) return c.get();
    return nullptr;
}
void SetTrackOrMinusOne(RValue* result, CSequenceTrack* t) {
    if (t) SequenceStruct_SetResult(result, Track_Struct(t));
    else RValue_SetReal(result, -1);
}

TRACK_GETTER(TrackGetType, RValue_SetReal(result, t->type))
TRACK_GETTER(TrackGetName, SetText(result, t->name))
TRACK_SETTER(TrackSetName, t->name = TextOf(value); Track_ParameterFromName(t))
TRACK_GETTER(TrackGetSubType, RValue_SetReal(result, t->subType))
TRACK_GETTER(TrackGetTraits, SetInt32(result, t->traits))
TRACK_SETTER(TrackSetTraits, t->traits = RValue_ToInt32(value))
TRACK_GETTER(TrackGetVisible, RValue_SetReal(result, t->invisible ? 0 : 1))
TRACK_SETTER(TrackSetVisible, t->invisible = !RValue_ToBool(value))
TRACK_GETTER(TrackGetEnabled, RValue_SetReal(result, t->disabled ? 0 : 1))
TRACK_SETTER(TrackSetEnabled, t->disabled = !RValue_ToBool(value))
TRACK_GETTER(TrackGetLinked, RValue_SetReal(result, Track_GetLinkedTrack(t) ? 1 : 0))
TRACK_GETTER(TrackGetLinkedTrack, SetTrackOrMinusOne(result, Track_GetLinkedTrack(t)))
TRACK_GETTER(TrackGetMask, SetTrackOrMinusOne(result, SubTrackOfType(t, SEQ_TRACK_CLIPMASK_MASK)))
TRACK_GETTER(TrackGetSubject, SetTrackOrMinusOne(result, SubTrackOfType(t, SEQ_TRACK_CLIPMASK_SUBJECT)))
TRACK_GETTER(TrackGetInterpolation, RValue_SetReal(result, t->interpolation))

void TrackSetInterpolation(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    CSequenceTrack* t = TrackOf(self);
    if (!t || ScalarIndexRefused(args[1])) return;
    const int32_t mode = RValue_ToInt32(args[0]);
    if (mode == 0 || mode == 1) t->interpolation = mode;
    else
        Console_Output("Trying to set interpolation property of track to out-of-bounds value %f\n",
                       RValue_ToReal(args[0]));
}

void TrackGetTracks(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    if (CSequenceTrack* t = TrackOf(self)) TracksGet(result, args[0], t->tracks);
}
void TrackSetTracks(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    if (CSequenceTrack* t = TrackOf(self)) SetTrackList(t->tracks, t, args[0], args[1]);
}

void TrackGetKeyframes(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    CSequenceTrack* t = TrackOf(self);
    if (!t) return;
    TrackKeyStore* store = Track_GetKeyframeStore(t);
    if (!store) return RValue_SetReal(result, -1);
    KeyframesGet(result, args[0], store->store, SequenceObjectStruct::KEYFRAME_TRACK);
}

#define TRACK_ROWS                                                   \
    {"type", TrackGetType, nullptr}, {"name", TrackGetName, TrackSetName},       \
        {"subType", TrackGetSubType, nullptr}, {"traits", TrackGetTraits, TrackSetTraits}, \
        {"tracks", TrackGetTracks, TrackSetTracks}, {"visible", TrackGetVisible, TrackSetVisible}, \
        {"enabled", TrackGetEnabled, TrackSetEnabled}, {"linked", TrackGetLinked, nullptr}, \
        {"linkedTrack", TrackGetLinkedTrack, nullptr}, {"keyframes", TrackGetKeyframes, nullptr}

const QBObjectBase::PropertyEntry kTrackRows[] = {TRACK_ROWS};
const QBObjectBase::PropertyEntry kClipMaskRows[] = {TRACK_ROWS, {"mask", TrackGetMask, nullptr},
                                                     {"subject", TrackGetSubject, nullptr}};
const QBObjectBase::PropertyEntry kCurveTrackRows[] = {TRACK_ROWS,
                                                       {"interpolation", TrackGetInterpolation, TrackSetInterpolation}};

// ---- Keyframes ---------------------------------------------------------------------------------------

// The keyframe's fields whatever its key class.
struct KeyframeView {
    float* time = nullptr;
    float* length = nullptr;
    bool* stretch = nullptr;
    bool* disabled = nullptr;
    std::vector<CTrackKeyBase*> keys;  // in channel slot order
};
template <typename Key>
KeyframeView ViewOf(Keyframe<Key>* k) {
    KeyframeView v{&k->time, &k->length, &k->stretch, &k->disabled, {}};
    for (auto& [channel, key] : k->channels) v.keys.push_back(key);
    return v;
}
bool KeyframeOf(QBObjectBase* self, KeyframeView* out) {
    if (!self || self->m_kind != OBJECT_KIND_SEQUENCE_KEYFRAME) return false;
    auto* s = static_cast<SequenceObjectStruct*>(self);
    if (!s->target) return false;
    switch (s->keyframeClass) {
        case SequenceObjectStruct::KEYFRAME_MESSAGE:
            *out = ViewOf(static_cast<Keyframe<CMessageEventKey>*>(s->target));
            return true;
        case SequenceObjectStruct::KEYFRAME_MOMENT:
            *out = ViewOf(static_cast<Keyframe<CMomentEventKey>*>(s->target));
            return true;
        default: *out = ViewOf(static_cast<Keyframe<CTrackKeyBase>*>(s->target)); return true;
    }
}

#define KEYFRAME_GETTER(fn, expr)                                                     \
    void fn(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {   \
        KeyframeView k;                                                                \
        if (!KeyframeOf(self, &k) || ScalarIndexRefused(args[0])) return;              \
        expr;                                                                          \
    }
KEYFRAME_GETTER(KeyframeGetFrame, RValue_SetReal(result, *k.time))
KEYFRAME_GETTER(KeyframeGetLength, RValue_SetReal(result, *k.length))
KEYFRAME_GETTER(KeyframeGetStretch, RValue_SetReal(result, *k.stretch ? 1 : 0))
KEYFRAME_GETTER(KeyframeGetDisabled, RValue_SetReal(result, *k.disabled ? 1 : 0))

void KeyframeGetChannels(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    KeyframeView k;
    if (!KeyframeOf(self, &k)) return;
    // The whole list is in channel order; one element is taken in slot order.
    if (!HasIndex(args[0]))
        std::stable_sort(k.keys.begin(), k.keys.end(),
                         [](const CTrackKeyBase* a, const CTrackKeyBase* b) { return a->channel < b->channel; });
    ListGet(result, args[0], int32_t(k.keys.size()), [&](int32_t i) { return KeyData_Struct(k.keys[size_t(i)]); });
}

const QBObjectBase::PropertyEntry kKeyframeRows[] = {
    {"frame", KeyframeGetFrame, nullptr},       {"length", KeyframeGetLength, nullptr},
    {"stretch", KeyframeGetStretch, nullptr},   {"disabled", KeyframeGetDisabled, nullptr},
    {"channels", KeyframeGetChannels, nullptr},
};

// ---- Keyframe data -----------------------------------------------------------------------------------

template <typename K>
K* KeyAs(QBObjectBase* self) {
    return dynamic_cast<K*>(KeyOf(self));
}

#define KEY_GETTER(fn, K, expr)                                                       \
    void fn(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {   \
        K* k = KeyAs<K>(self);                                                         \
        if (!k || ScalarIndexRefused(args[0])) return;                                 \
        expr;                                                                          \
    }
#define KEY_SETTER(fn, K, expr)                                                    \
    void fn(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {       \
        K* k = KeyAs<K>(self);                                                      \
        if (!k || ScalarIndexRefused(args[1])) return;                              \
        RValue* value = args[0];                                                    \
        expr;                                                                       \
    }

KEY_GETTER(KeyGetChannel, CTrackKeyBase, RValue_SetReal(result, k->channel))
KEY_GETTER(KeyGetSound, CAudioTrackKey, RValue_SetReal(result, k->sound))
KEY_SETTER(KeySetSound, CAudioTrackKey, k->sound = RValue_ToInt32(value))
KEY_GETTER(KeyGetEmitter, CAudioTrackKey, RValue_SetReal(result, k->emitter))
KEY_SETTER(KeySetEmitter, CAudioTrackKey, k->emitter = RValue_ToInt32(value))
KEY_GETTER(KeyGetMode, CAudioTrackKey, RValue_SetReal(result, k->mode))
KEY_SETTER(KeySetMode, CAudioTrackKey, k->mode = RValue_ToInt32(value))
KEY_GETTER(KeyGetBool, CBoolTrackKey, RValue_SetReal(result, k->value ? 1 : 0))
KEY_SETTER(KeySetBool, CBoolTrackKey, k->value = RValue_ToBool(value))
KEY_GETTER(KeyGetSprite, CGraphicTrackKey, RValue_SetReal(result, k->sprite))
KEY_SETTER(KeySetSprite, CGraphicTrackKey, k->sprite = RValue_ToInt32(value))
KEY_GETTER(KeyGetObject, CInstanceTrackKey, RValue_SetReal(result, k->object))
KEY_SETTER(KeySetObject, CInstanceTrackKey, k->object = RValue_ToInt32(value))
KEY_GETTER(KeyGetParticle, CParticleTrackKey, RValue_SetReal(result, k->particleSystem))
KEY_SETTER(KeySetParticle, CParticleTrackKey, k->particleSystem = RValue_ToInt32(value))
KEY_GETTER(KeyGetImage, CSpriteFramesTrackKey, RValue_SetReal(result, k->imageIndex))
KEY_SETTER(KeySetImage, CSpriteFramesTrackKey, k->imageIndex = RValue_ToInt32(value))
KEY_GETTER(KeyGetString, CStringTrackKey, SetText(result, k->value))
KEY_SETTER(KeySetString, CStringTrackKey, k->value = TextOf(value))
KEY_GETTER(KeyGetText, CTextTrackKey, SetText(result, k->text))
KEY_SETTER(KeySetText, CTextTrackKey, k->text = TextOf(value))
KEY_GETTER(KeyGetWrap, CTextTrackKey, RValue_SetReal(result, k->wrap ? 1 : 0))
KEY_SETTER(KeySetWrap, CTextTrackKey, k->wrap = RValue_ToBool(value))
KEY_GETTER(KeyGetAlignH, CTextTrackKey, SetInt32(result, k->alignment & 0xFF))
KEY_SETTER(KeySetAlignH, CTextTrackKey, k->alignment = (k->alignment & ~0xFF) | (RValue_ToInt32(value) & 0xFF))
KEY_GETTER(KeyGetAlignV, CTextTrackKey, SetInt32(result, k->alignment >> 8))
KEY_SETTER(KeySetAlignV, CTextTrackKey, k->alignment = (k->alignment & 0xFF) | ((RValue_ToInt32(value) & 0xFF) << 8))
KEY_GETTER(KeyGetFont, CTextTrackKey, RValue_SetReal(result, k->font))
KEY_SETTER(KeySetFont, CTextTrackKey, k->font = RValue_ToInt32(value))
KEY_GETTER(KeyGetReal, CRealTrackKey, RValue_SetReal(result, k->value))

void KeyGetSequence(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    auto* k = KeyAs<CSequenceTrackKey>(self);
    if (!k || ScalarIndexRefused(args[0])) return;
    if (CSequence* s = Sequence_Get(k->sequence)) SequenceStruct_SetResult(result, Sequence_Struct(s));
    else RValue_SetReal(result, -1);
}
void KeySetSequence(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    auto* k = KeyAs<CSequenceTrackKey>(self);
    if (!k || ScalarIndexRefused(args[1])) return;
    const CSequence* s = RValue_AsObject(args[0]) ? Sequence_FromValue(args[0]) : Sequence_Get(RValue_ToInt32(args[0]));
    if (!s) return Error_Report("Invalid sequence passed to sequence property of keyframe channel");
    k->sequence = s->id;
}

// Colours as [alpha, red, green, blue] from the packed 0xAABBGGRR.
float ColourPart(uint32_t colour, int32_t part) {
    static constexpr int kShift[4] = {24, 0, 8, 16};
    return float(double((colour >> kShift[part]) & 0xFF) / 255.0);
}
void KeyGetColour(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    auto* k = KeyAs<CColorTrackKey>(self);
    if (!k) return;
    if (HasIndex(args[0])) {
        const int64_t i = IndexValue(args[0]);
        if (i < 0 || i > 3) return Error_Report("trying to access index %d from an array with 4 elements", int32_t(i));
        return RValue_SetReal(result, ColourPart(k->colour, int32_t(i)));
    }
    RValueArray* array = FunctionArray_Create(result, 4, nullptr);
    for (int32_t i = 0; i < 4; ++i) RValue_SetReal(&array->items[i], ColourPart(k->colour, i));
}

// One table per key class; every one starts with the channel.
#define CHANNEL_ROW {"channel", KeyGetChannel, nullptr}
const QBObjectBase::PropertyEntry kKeyBaseRows[] = {CHANNEL_ROW};
const QBObjectBase::PropertyEntry kAudioKeyRows[] = {CHANNEL_ROW, {"soundIndex", KeyGetSound, KeySetSound},
                                                     {"emitterIndex", KeyGetEmitter, KeySetEmitter},
                                                     {"playbackMode", KeyGetMode, KeySetMode}};
const QBObjectBase::PropertyEntry kBoolKeyRows[] = {CHANNEL_ROW, {"value", KeyGetBool, KeySetBool}};
const QBObjectBase::PropertyEntry kColourKeyRows[] = {CHANNEL_ROW, {"color", KeyGetColour, nullptr},
                                                      {"colour", KeyGetColour, nullptr}};
const QBObjectBase::PropertyEntry kGraphicKeyRows[] = {CHANNEL_ROW, {"spriteIndex", KeyGetSprite, KeySetSprite}};
const QBObjectBase::PropertyEntry kInstanceKeyRows[] = {CHANNEL_ROW, {"objectIndex", KeyGetObject, KeySetObject}};
const QBObjectBase::PropertyEntry kParticleKeyRows[] = {CHANNEL_ROW,
                                                        {"particleSystemIndex", KeyGetParticle, KeySetParticle}};
const QBObjectBase::PropertyEntry kRealKeyRows[] = {CHANNEL_ROW, {"value", KeyGetReal, nullptr}};
const QBObjectBase::PropertyEntry kSequenceKeyRows[] = {CHANNEL_ROW, {"sequence", KeyGetSequence, KeySetSequence}};
const QBObjectBase::PropertyEntry kFramesKeyRows[] = {CHANNEL_ROW, {"imageIndex", KeyGetImage, KeySetImage}};
const QBObjectBase::PropertyEntry kStringKeyRows[] = {CHANNEL_ROW, {"value", KeyGetString, KeySetString}};
const QBObjectBase::PropertyEntry kTextKeyRows[] = {
    CHANNEL_ROW,
    {"text", KeyGetText, KeySetText},
    {"wrap", KeyGetWrap, KeySetWrap},
    {"alignmentV", KeyGetAlignV, KeySetAlignV},
    {"alignmentH", KeyGetAlignH, KeySetAlignH},
    {"fontIndex", KeyGetFont, KeySetFont},
};

struct StructClass {
    const char* name;
    const char* prototypeName;
    const QBObjectBase::PropertyEntry* rows;
    int count;
    QBObjectBase* prototype = nullptr;
};
template <size_t N>
StructClass Class(const char* name, const char* prototypeName, const QBObjectBase::PropertyEntry (&rows)[N]) {
    return StructClass{name, prototypeName, rows, int(N)};
}

StructClass s_sequenceClass = Class("Sequence", "SequencePrototype", kSequenceRows);
StructClass s_trackClass = Class("SequenceTrack", "SequenceTrackPrototype", kTrackRows);
StructClass s_clipMaskClass = Class("SequenceClipMaskTrack", "SequenceClipMaskTrackPrototype", kClipMaskRows);
StructClass s_colourTrackClass = Class("SequenceColourTrack", "SequenceColourPrototype", kCurveTrackRows);
StructClass s_realTrackClass = Class("SequenceRealTrack", "SequenceRealTrackPrototype", kCurveTrackRows);
StructClass s_keyframeClass = Class("SequenceKeyframe", "SequenceKeyframePrototype", kKeyframeRows);
StructClass s_keyBaseClass = Class("SequenceKeyframeData", "SequenceKeyframeDataPrototype", kKeyBaseRows);
StructClass s_keyClasses[] = {
    Class("SequenceAudioKeyframeData", "SequenceAudioKeyframeDataPrototype", kAudioKeyRows),
    Class("SequenceBoolKeyframeData", "SequenceBoolKeyframeDataPrototype", kBoolKeyRows),
    Class("SequenceColourKeyframeData", "SequenceColourKeyframeDataPrototype", kColourKeyRows),
    Class("SequenceGraphicKeyframeData", "SequenceGraphicKeyframeDataPrototype", kGraphicKeyRows),
    Class("SequenceInstanceKeyframeData", "SequenceInstanceKeyframeDataPrototype", kInstanceKeyRows),
    Class("SequenceParticleKeyframeData", "SequenceParticleKeyframeDataPrototype", kParticleKeyRows),
    Class("SequenceRealKeyframeData", "SequenceRealKeyframeDataPrototype", kRealKeyRows),
    Class("SequenceSequenceKeyframeData", "SequenceSequenceKeyframeDataPrototype", kSequenceKeyRows),
    Class("SequenceSpriteFramesKeyframeData", "SequenceSpriteFramesKeyframeDataPrototype", kFramesKeyRows),
    Class("SequenceStringKeyframeData", "SequenceStringKeyframeDataPrototype", kStringKeyRows),
    Class("SequenceTextKeyframeData", "SequenceTextKeyframeDataPrototype", kTextKeyRows),
};

StructClass& KeyClassOf(const CTrackKeyBase* k) {
    if (dynamic_cast<const CAudioTrackKey*>(k)) return s_keyClasses[0];
    if (dynamic_cast<const CBoolTrackKey*>(k)) return s_keyClasses[1];
    if (dynamic_cast<const CColorTrackKey*>(k)) return s_keyClasses[2];
    if (dynamic_cast<const CGraphicTrackKey*>(k)) return s_keyClasses[3];
    if (dynamic_cast<const CInstanceTrackKey*>(k)) return s_keyClasses[4];
    if (dynamic_cast<const CParticleTrackKey*>(k)) return s_keyClasses[5];
    if (dynamic_cast<const CRealTrackKey*>(k)) return s_keyClasses[6];
    if (dynamic_cast<const CSequenceTrackKey*>(k)) return s_keyClasses[7];
    if (dynamic_cast<const CSpriteFramesTrackKey*>(k)) return s_keyClasses[8];
    if (dynamic_cast<const CStringTrackKey*>(k)) return s_keyClasses[9];
    if (dynamic_cast<const CTextTrackKey*>(k)) return s_keyClasses[10];
    return s_keyBaseClass;
}

SequenceObjectStruct* Make(ScriptLinked* object, int32_t kind, StructClass& c, int32_t keyframeClass = 0) {
    if (!object) return nullptr;
    if (object->script) return object->script;
    auto* s = new SequenceObjectStruct(object, kind, keyframeClass);
    s->InitBuiltinClass(&c.prototype, c.name, c.prototypeName, c.rows, c.count);
    return s;
}

}  // namespace

SequenceObjectStruct* Sequence_Struct(CSequence* sequence) {
    if (!sequence) return nullptr;
    const bool made = !sequence->script;
    SequenceObjectStruct* s = Make(sequence, OBJECT_KIND_SEQUENCE, s_sequenceClass);
    if (made) {
        GCRoots_Add(s);
        s->pinned = true;
    }
    return s;
}

SequenceObjectStruct* Track_Struct(CSequenceTrack* track) {
    if (!track) return nullptr;
    StructClass& c = track->type == SEQ_TRACK_CLIPMASK ? s_clipMaskClass
                     : track->type == SEQ_TRACK_COLOUR ? s_colourTrackClass
                     : track->type == SEQ_TRACK_REAL   ? s_realTrackClass
                                                       : s_trackClass;
    return Make(track, OBJECT_KIND_SEQUENCE_TRACK, c);
}

SequenceObjectStruct* Keyframe_Struct(ScriptLinked* keyframe, int32_t keyframeClass) {
    return Make(keyframe, OBJECT_KIND_SEQUENCE_KEYFRAME, s_keyframeClass, keyframeClass);
}

SequenceObjectStruct* KeyData_Struct(CTrackKeyBase* key) {
    return key ? Make(key, OBJECT_KIND_SEQUENCE_KEYDATA, KeyClassOf(key)) : nullptr;
}

CSequence* Sequence_FromValue(const RValue* value) { return SequenceOf(RValue_AsObject(value)); }
CSequenceTrack* Track_FromValue(const RValue* value) { return TrackOf(RValue_AsObject(value)); }

void Track_ParameterFromName(CSequenceTrack* track) {
    struct Row {
        const char* name;
        int32_t id;
    };
    static constexpr Row kRows[] = {
        {"position", 14}, {"scale", 15}, {"gain", 5}, {"pitch", 6}, {"falloff", 7}, {"rotation", 8},
        {"blend_add", 9}, {"blend_multiply", 10}, {"mask", 12}, {"subject", 13}, {"origin", 16},
        {"image_speed", 17}, {"image_index", 18}, {"image_angle", 8}, {"image_blend", 10},
        {"frameSize", 20}, {"frame_size", 20}, {"characterSpacing", 21}, {"character_spacing", 21},
        {"lineSpacing", 22}, {"line_spacing", 22}, {"paragraphSpacing", 23}, {"paragraph_spacing", 23},
        {"texteffect_thickness", 24}, {"texteffect_coreColour", 25}, {"texteffect_glowStart", 26},
        {"texteffect_glowEnd", 27}, {"texteffect_glowColour", 28}, {"texteffect_outlineDist", 29},
        {"texteffect_outlineColour", 30}, {"textEffect_shadowSoftness", 31}, {"textEffect_shadowOffset", 32},
        {"textEffect_shadowColour", 33},
    };
    track->subType = 0;
    if (!track->name) return;
    for (const Row& r : kRows)
        if (strcasecmp(track->name->c_str(), r.name) == 0) {
            track->subType = r.id;
            return;
        }
}
