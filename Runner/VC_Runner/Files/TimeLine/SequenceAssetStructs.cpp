// Sequences, tracks, keyframes and keyframe data as script structs: each property reads or
// writes the engine object through a getter and a setter on the class's shared prototype.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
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
#include "SequencePlayer.h"
#include "SequenceStructs.h"
#include "StructSupport.h"

// The engine object can go before its struct. Telling the struct clears its target, so later
// property access from script finds nothing instead of a dangling pointer.
ScriptLinked::~ScriptLinked() {
    if (script) script->TargetGone();
}

namespace {
// Declared ahead because Unlink needs it before the ownership helpers are defined.
void DiscardAny(std::unique_ptr<ScriptLinked> object);
}

// Links both ways: the struct points at the object and the object back at the struct. The back
// pointer is invisible to the collector, so the struct is pinned as a root while something else
// owns the object.
SequenceObjectStruct::SequenceObjectStruct(ScriptLinked* object, int32_t kind, int32_t keyClass)
    : target(object), keyframeClass(keyClass) {
    m_kind = kind;
    Register();
    object->script = this;
    Pin(true);
}

// The back pointer is cleared before the owned object is discarded. Otherwise the object's
// destructor would call TargetGone on this struct, or the object could be handed back to it.
void SequenceObjectStruct::Unlink() {
    if (target) target->script = nullptr;
    target = nullptr;
    // What it kept goes now; what that held and script code still holds goes to its own struct.
    if (owned) DiscardAny(std::move(owned));
}

// The collector calls this on the main thread before the struct is released.
void SequenceObjectStruct::FreeResources() { Unlink(); }

// The struct deletes itself here, so nothing may use it after the call. Unlink comes first, while
// target and owned are still valid.
void SequenceObjectStruct::ReleaseMembers(bool keepTable, GCDeferredList* deferred) {
    Unlink();
    ReleaseAll(keepTable, deferred);
    delete this;
}

// Called from the target's destructor, so it must not touch the target. With the pin gone, the
// collector may take the struct once script code has dropped it.
void SequenceObjectStruct::TargetGone() {
    target = nullptr;
    Pin(false);
}

// m_pinned makes repeated calls harmless: the struct is added to the roots once and removed once,
// however often the state is asked for.
void SequenceObjectStruct::Pin(bool on) {
    if (on == m_pinned) return;
    if (on) GCRoots_Add(this);
    else GCRoots_Remove(this);
    m_pinned = on;
}

// Ownership turns round here. The struct now keeps the object alive, so it gives up its pin; when
// the collector takes the struct, Unlink discards the object with it.
void SequenceObjectStruct::Keep(std::unique_ptr<ScriptLinked> object) {
    owned = std::move(object);
    Pin(false);
}

// Gives up ownership without destroying the object. The caller must already hold the raw pointer
// and wrap it in a new unique_ptr at once, or the object leaks. The pin returns because another
// owner is taking over.
void SequenceObjectStruct::LetGo() {
    (void)owned.release();
    Pin(target != nullptr);
}

// Changing what a sequence holds while its tracks are walked would pull objects from under the walk.
bool Sequence_RefusedDuringUpdate() {
    // Setters ask this after checking their input and before moving anything, so a refused change
    // leaves the data exactly as it was.
    if (!SequenceStack_InUse()) return false;
    Console_Output("Sequence data cannot be changed while a sequence is being updated\n");
    return true;
}

// Releases what the result held before writing the new value. A null struct becomes undefined.
void SequenceStruct_SetResult(RValue* result, SequenceObjectStruct* s) {
    RValue_Free(result);
    if (s) RValue_InitObject(result, s);
    else RValue_InitUndefined(result);
}

namespace {

using namespace seqstruct;

// ---- Shared conventions ------------------------------------------------------------------------------

template <typename T>
T* Target(QBObjectBase* self, int32_t kind) {
    // The kind is tested before the static_cast, since self may be any script object. A struct
    // whose target is gone also gives null here, so callers handle "wrong struct" and "object
    // gone" in one test.
    if (!self || self->m_kind != kind) return nullptr;
    return dynamic_cast<T*>(static_cast<SequenceObjectStruct*>(self)->target);
}
CSequence* SequenceOf(QBObjectBase* self) { return Target<CSequence>(self, OBJECT_KIND_SEQUENCE); }
CSequenceTrack* TrackOf(QBObjectBase* self) { return Target<CSequenceTrack>(self, OBJECT_KIND_SEQUENCE_TRACK); }
CTrackKeyBase* KeyOf(QBObjectBase* self) { return Target<CTrackKeyBase>(self, OBJECT_KIND_SEQUENCE_KEYDATA); }


// ---- Ownership ---------------------------------------------------------------------------------------
// Each object has one owner: its holder (a sequence or track for a track, a store for a keyframe, a
// keyframe for a key) or, while no holder has it, its struct. An object its holder lets go of goes
// back to its struct when script code still holds one; otherwise it is destroyed, and what it
// holds that script code holds too goes back to its own struct.

template <typename K>
constexpr int32_t KeyframeClassFor() {
    // Compile-time twin of KeyframeClassOfKey below. KeyFitsStore compares the two results, so a
    // new key class has to be added to both.
    if constexpr (std::is_same_v<K, CMessageEventKey>) return SequenceObjectStruct::KEYFRAME_MESSAGE;
    else if constexpr (std::is_same_v<K, CMomentEventKey>) return SequenceObjectStruct::KEYFRAME_MOMENT;
    else return SequenceObjectStruct::KEYFRAME_TRACK;
}
// The keyframe class a key can be held in.
int32_t KeyframeClassOfKey(const CTrackKeyBase* key) {
    if (dynamic_cast<const CMessageEventKey*>(key)) return SequenceObjectStruct::KEYFRAME_MESSAGE;
    if (dynamic_cast<const CMomentEventKey*>(key)) return SequenceObjectStruct::KEYFRAME_MOMENT;
    return SequenceObjectStruct::KEYFRAME_TRACK;
}

template <typename K>
OwningKeyStore<K>* StoreOf(const Keyframe<K>& keyframe) {
    // The holder of a keyframe is its store, and it is null while the keyframe is not placed. The
    // cast relies on a keyframe sitting in a store of its own key class, which SetKeyframeList
    // ensures by accepting no other.
    return static_cast<OwningKeyStore<K>*>(keyframe.holder);
}
// Cached samples of the keyframes are rebuilt after any change.
template <typename K>
void TouchStore(const Keyframe<K>& keyframe) {
    if (OwningKeyStore<K>* store = StoreOf(keyframe)) store->store.Touch();
}
// A key knows its holder only as a base pointer, so its own class decides which keyframe type to
// cast to. A key that sits in no keyframe has no cached samples to refresh.
void KeyChanged(const CTrackKeyBase* key) {
    if (!key->holder) return;
    switch (KeyframeClassOfKey(key)) {
        case SequenceObjectStruct::KEYFRAME_MESSAGE:
            return TouchStore(*static_cast<Keyframe<CMessageEventKey>*>(key->holder));
        case SequenceObjectStruct::KEYFRAME_MOMENT:
            return TouchStore(*static_cast<Keyframe<CMomentEventKey>*>(key->holder));
        default: return TouchStore(*static_cast<Keyframe<CTrackKeyBase>*>(key->holder));
    }
}

template <typename K>
void DiscardKey(std::unique_ptr<K> key) {
    // The holder is cleared first, so a key that goes back to its struct counts as unplaced. If
    // BackToStruct does not take it, it is destroyed when the parameter goes out of scope.
    key->holder = nullptr;
    BackToStruct(key);
}

template <typename K>
void Discard(std::unique_ptr<Keyframe<K>> keyframe) {
    keyframe->holder = nullptr;
    // If the struct takes the keyframe back, its keys stay in place. What follows is only for a
    // keyframe about to be destroyed.
    if (BackToStruct(keyframe)) return;
    // Has to come before the keyframe is destroyed, while its address still identifies it.
    Sequence_ForgetPassedKeyframe(keyframe.get());
    // Channels hold raw pointers to the keys, so they go before the keys do. Each key is then
    // discarded by itself and survives if script code holds its struct.
    keyframe->channels.clear();
    for (auto& key : keyframe->keys) DiscardKey(std::move(key));
}

void Discard(std::unique_ptr<CSequenceTrack> track) {
    // A track kept by its struct keeps its whole subtree. Otherwise sub-tracks and keyframes are
    // discarded one by one, so a sub-track that script code holds outlives its parent.
    track->parent = nullptr;
    if (BackToStruct(track)) return;
    for (auto& sub : track->tracks) Discard(std::move(sub));
    track->tracks.clear();
    if (track->keys)
        for (auto& keyframe : track->keys->store.TakeAll()) Discard(std::move(keyframe));
}

template <typename T, typename U>
std::unique_ptr<T> Downcast(std::unique_ptr<U>& object) {
    // Ownership moves only when the cast succeeds. On failure the argument still owns the object
    // and the result is null, which lets DiscardAny try one type after another.
    T* t = dynamic_cast<T*>(object.get());
    if (t) object.release();
    return std::unique_ptr<T>(t);
}

// Tries the types that can hold other linked objects. Anything else, such as a key, is destroyed
// when the parameter goes out of scope.
void DiscardAny(std::unique_ptr<ScriptLinked> object) {
    if (auto t = Downcast<CSequenceTrack>(object)) return Discard(std::move(t));
    if (auto k = Downcast<Keyframe<CTrackKeyBase>>(object)) return Discard(std::move(k));
    if (auto k = Downcast<Keyframe<CMessageEventKey>>(object)) return Discard(std::move(k));
    if (auto k = Downcast<Keyframe<CMomentEventKey>>(object)) return Discard(std::move(k));
}

// Takes a key out of wherever it is owned; null when nothing does.
template <typename K>
std::unique_ptr<K> TakeKey(K* key) {
    // A key has one owner, either its struct or a keyframe. In the first case LetGo releases the
    // pointer and the new unique_ptr takes it over, with no moment at which two owners exist.
    SequenceObjectStruct* s = key->script;
    if (s && s->owned.get() == key) {
        s->LetGo();
        return std::unique_ptr<K>(key);
    }
    auto* keyframe = static_cast<Keyframe<K>*>(key->holder);
    if (!keyframe) return nullptr;
    // The key is listed twice in its keyframe, as a raw pointer in channels and as the owner in
    // keys. Both entries must go, or channels would be left pointing at a key that lives
    // elsewhere.
    std::erase_if(keyframe->channels, [&](const auto& c) { return c.second == key; });
    auto at = std::find_if(keyframe->keys.begin(), keyframe->keys.end(), [&](const auto& k) { return k.get() == key; });
    if (at == keyframe->keys.end()) return nullptr;
    std::unique_ptr<K> out = std::move(*at);
    keyframe->keys.erase(at);
    TouchStore(*keyframe);
    out->holder = nullptr;
    return out;
}

// Takes a keyframe out of wherever it is owned; null when nothing does.
template <typename K>
std::unique_ptr<Keyframe<K>> TakeKeyframe(Keyframe<K>* keyframe) {
    // Same pattern as TakeKey: the struct is asked first, then the store. The holder is cleared on
    // the way out, and the caller sets the new one.
    SequenceObjectStruct* s = keyframe->script;
    if (s && s->owned.get() == keyframe) {
        s->LetGo();
        return std::unique_ptr<Keyframe<K>>(keyframe);
    }
    OwningKeyStore<K>* store = StoreOf(*keyframe);
    std::unique_ptr<Keyframe<K>> out = store ? store->store.Take(keyframe) : nullptr;
    if (out) out->holder = nullptr;
    return out;
}

// The keyframe behind a struct when it is of the key class K.
template <typename K>
Keyframe<K>* KeyframeAs(QBObjectBase* o) {
    // All three keyframe classes share one struct kind, so the dynamic_cast is what tells them
    // apart.
    if (!o || o->m_kind != OBJECT_KIND_SEQUENCE_KEYFRAME) return nullptr;
    return dynamic_cast<Keyframe<K>*>(static_cast<SequenceObjectStruct*>(o)->target);
}

// Whether a key may sit in a keyframe of the store (a track's store takes its type's keys only).
template <typename K>
bool KeyFitsStore(const OwningKeyStore<K>* store, const CTrackKeyBase* key) {
    // For a keyframe not yet in a store, the track type cannot be checked, so any track key
    // passes. The check is made up for when SetKeyframeList places the keyframe.
    if (KeyframeClassOfKey(key) != KeyframeClassFor<K>()) return false;
    if constexpr (std::is_same_v<K, CTrackKeyBase>) return !store || Track_KeyFits(store->trackType, key);
    return true;
}

// The list setter of a store's keyframes (a track's `keyframes`, a sequence's message and
// moment keyframes). The store stays in time order, which its lookups rely on.
template <typename K>
void SetKeyframeList(OwningKeyStore<K>* store, RValue* value, RValue* index, const char* missing) {
    // Works in two phases: the whole array is checked first, then ownership moves. An invalid
    // entry therefore ends the call with the old keyframes untouched.
    if (HasIndex(index)) return Error_Report("Can't currently set an individual element of the keyframes property");
    if (!store) return Error_Report("%s", missing);
    if (RValue_Kind(value) != KIND_ARRAY || !value->arr) return;
    RValueArray* array = value->arr;
    const int32_t n = RValueArray_Length(array);
    if (n > 0 && !array->items) return;
    std::vector<Keyframe<K>*> wanted;
    for (int32_t i = 0; i < n; ++i) {
        Keyframe<K>* k = KeyframeAs<K>(RValue_AsObject(&array->items[i]));
        const bool fits = k && std::all_of(k->channels.begin(), k->channels.end(),
                                           [&](const auto& c) { return KeyFitsStore(store, c.second); });
        if (!fits) return Error_Report("Invalid value found in keyframe array passed to keyframes property");
        // A keyframe listed twice is placed once, since its single owner can be moved only once.
        if (std::find(wanted.begin(), wanted.end(), k) == wanted.end()) wanted.push_back(k);
    }
    if (Sequence_RefusedDuringUpdate()) return;
    // Suppose the store holds A and B and the array is B, C. B is moved across from old, C is
    // taken from its present owner, and A stays in old and is discarded at the end.
    std::vector<std::unique_ptr<Keyframe<K>>> old = store->store.TakeAll(), next;
    for (Keyframe<K>* k : wanted) {
        std::unique_ptr<Keyframe<K>> taken;
        auto mine = std::find_if(old.begin(), old.end(), [&](const auto& o) { return o.get() == k; });
        if (mine != old.end()) taken = std::move(*mine);
        else taken = TakeKeyframe(k);
        // A keyframe for which no owner was found is left out of the list.
        if (!taken) continue;
        taken->holder = store;
        next.push_back(std::move(taken));
    }
    store->store.Assign(std::move(next));
    for (auto& k : old)
        if (k) Discard(std::move(k));
}

// The keyframes of a store as structs.
template <typename Key>
void KeyframesGet(RValue* result, RValue* index, CKeyFrameStore<Key>& store, int32_t keyClass) {
    ListGet(result, index, store.Count(), [&](int32_t i) { return Keyframe_Struct(&store.At(i), keyClass); });
}

// ---- Sequence ----------------------------------------------------------------------------------------

#define SEQ_GETTER(fn, expr) STRUCT_GETTER(fn, CSequence, s, SequenceOf, expr)
#define SEQ_SETTER(fn, expr) STRUCT_SETTER(fn, CSequence, s, SequenceOf, expr)

// A length or volume that is negative or not a number is stored as 0, because both std::max(0.0f,
// x) and the test v > 0 fall back to 0 for it. Loop mode and speed type go through methods of the
// sequence; the other values are written directly.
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
    // In getters args[0] is the array index; in setters args[0] is the value and args[1] the
    // index. The same layout holds for the accessors below.
    if (CSequence* s = SequenceOf(self))
        KeyframesGet(result, args[0], s->messages.store, SequenceObjectStruct::KEYFRAME_MESSAGE);
}
void SeqGetMoments(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    if (CSequence* s = SequenceOf(self))
        KeyframesGet(result, args[0], s->moments.store, SequenceObjectStruct::KEYFRAME_MOMENT);
}
void SeqSetMessages(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    if (CSequence* s = SequenceOf(self)) SetKeyframeList(&s->messages, args[0], args[1], "Sequence data is corrupted");
}
void SeqSetMoments(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    if (CSequence* s = SequenceOf(self)) SetKeyframeList(&s->moments, args[0], args[1], "Sequence data is corrupted");
}

using TrackList = std::vector<std::unique_ptr<CSequenceTrack>>;

void TracksGet(RValue* result, RValue* index, TrackList& tracks) {
    ListGet(result, index, int32_t(tracks.size()), [&](int32_t i) { return Track_Struct(tracks[size_t(i)].get()); });
}

// The owner list a placed track sits in: its parent's, or that of the sequence holding it at the top.
TrackList* OwnerList(const CSequenceTrack* track) {
    // A top-level track has no parent and no link to its sequence, so the sequences are searched
    // one by one. That makes moving a top-level track slower the more sequences exist.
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
    // A track not placed yet belongs to its struct and is in no list, so that case must be settled
    // before OwnerList is asked.
    SequenceObjectStruct* s = track->script;
    if (s && s->owned.get() == track) {
        s->LetGo();
        return std::unique_ptr<CSequenceTrack>(track);
    }
    TrackList* list = OwnerList(track);
    if (!list) return nullptr;
    auto at = std::find_if(list->begin(), list->end(), [&](const auto& t) { return t.get() == track; });
    // The iterator is used without a test. This relies on the rule that a track with a parent is
    // really in that parent's list; code that changes one must change the other.
    std::unique_ptr<CSequenceTrack> out = std::move(*at);
    list->erase(at);
    out->parent = nullptr;
    return out;
}

// Climbs from the second track towards the top. If A holds B, then A is an ancestor of B, and
// putting A into B would close a loop that the recursive walks could not leave.
bool IsAncestorOrSelf(const CSequenceTrack* candidate, const CSequenceTrack* of) {
    for (const CSequenceTrack* t = of; t; t = t->parent)
        if (t == candidate) return true;
    return false;
}

// The list setter of a sequence's or a track's `tracks`.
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
        // An entry that is no track at all ends the call with nothing changed. A track that is
        // gone or would hold itself is quietly skipped instead, and the rest of the array still
        // applies.
        if (!o || o->m_kind != OBJECT_KIND_SEQUENCE_TRACK)
            return Error_Report("Entry %d in array passed to tracks property is not a track", i);
        CSequenceTrack* t = TrackOf(o);
        // A track cannot hold itself or a track it sits in; a gone track has nothing to place.
        if (!t || (holder && IsAncestorOrSelf(t, holder))) continue;
        if (std::find(wanted.begin(), wanted.end(), t) == wanted.end()) wanted.push_back(t);
    }
    if (Sequence_RefusedDuringUpdate()) return;
    // The list is emptied before it is refilled in array order. Tracks it already held must then
    // be looked for in old: TakeTrack would search the emptied list for them.
    TrackList old = std::move(list);
    list.clear();
    for (CSequenceTrack* t : wanted) {
        std::unique_ptr<CSequenceTrack> taken;
        auto mine = std::find_if(old.begin(), old.end(), [&](const auto& o) { return o.get() == t; });
        if (mine != old.end()) taken = std::move(*mine);
        else taken = TakeTrack(t);
        if (!taken) continue;
        // Null for the top level of a sequence, which is what sends OwnerList to its search
        // through the sequences.
        taken->parent = holder;
        list.push_back(std::move(taken));
    }
    // Discarding comes last, because a wanted track may have been a sub-track of one in old. By
    // now it has been taken out and does not go down with its former parent.
    for (auto& t : old)
        if (t) Discard(std::move(t));
}

void SeqGetTracks(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    if (CSequence* s = SequenceOf(self)) TracksGet(result, args[0], s->tracks);
}
void SeqSetTracks(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    if (CSequence* s = SequenceOf(self)) SetTrackList(s->tracks, nullptr, args[0], args[1]);
}

// Each row gives the name script code uses, then getter and setter. Renaming a row breaks the
// scripts that use the name.
const QBObjectBase::PropertyEntry kSequenceRows[] = {
    {"name", SeqGetName, SeqSetName},
    {"loopmode", SeqGetLoop, SeqSetLoop},
    {"playbackSpeed", SeqGetSpeed, SeqSetSpeed},
    {"playbackSpeedType", SeqGetSpeedType, SeqSetSpeedType},
    {"length", SeqGetLength, SeqSetLength},
    {"xorigin", SeqGetXOrigin, SeqSetXOrigin},
    {"yorigin", SeqGetYOrigin, SeqSetYOrigin},
    {"volume", SeqGetVolume, SeqSetVolume},
    {"messageEventKeyframes", SeqGetMessages, SeqSetMessages},
    {"momentKeyframes", SeqGetMoments, SeqSetMoments},
    {"tracks", SeqGetTracks, SeqSetTracks},
};

// ---- Tracks ------------------------------------------------------------------------------------------

#define TRACK_GETTER(fn, expr) STRUCT_GETTER(fn, CSequenceTrack, t, TrackOf, expr)
#define TRACK_SETTER(fn, expr) STRUCT_SETTER(fn, CSequenceTrack, t, TrackOf, expr)

// The first sub-track of a type, or null.
CSequenceTrack* SubTrackOfType(const CSequenceTrack* t, int32_t type) {
    // With several sub-tracks of the type the first in list order counts; SetClipSubTrack replaces
    // that same one.
    for (const auto& c : t->tracks)
        if (c->type == type) return c.get();
    return nullptr;
}
void SetTrackOrMinusOne(RValue* result, CSequenceTrack* t) {
    if (t) SequenceStruct_SetResult(result, Track_Struct(t));
    else RValue_SetReal(result, -1);
}

// Setting the name also derives subType anew, so subType itself has no setter in the table. The
// flags are stored the other way round from what script sees: visible is the inverse of invisible,
// enabled the inverse of disabled.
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
    // Any mode but 0 or 1 keeps the old one and only prints a console message, unlike the setters
    // that report an error.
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
    // A track type without a keyframe store reads as -1. Writing to it is reported as an error by
    // SetKeyframeList, which gets the null store.
    if (!store) return RValue_SetReal(result, -1);
    KeyframesGet(result, args[0], store->store, SequenceObjectStruct::KEYFRAME_TRACK);
}

void TrackSetKeyframes(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    if (CSequenceTrack* t = TrackOf(self))
        SetKeyframeList(Track_GetKeyframeStore(t), args[0], args[1], "Track data is corrupted");
}

// A clip-mask track's mask or subject: the first sub-track of that type is replaced, or the new
// one goes first.
void SetClipSubTrack(CSequenceTrack* t, RValue* value, RValue* index, int32_t type, const char* invalid) {
    if (ScalarIndexRefused(index)) return;
    CSequenceTrack* sub = Track_FromValue(value);
    // Besides the type, this refuses a track that is t itself or one t sits in, which would close
    // a loop.
    if (!sub || sub->type != type || IsAncestorOrSelf(sub, t)) return Error_Report("%s", invalid);
    // A lambda instead of a stored iterator, because TakeTrack may erase from this same vector
    // when sub is already a later child of t. The position has to be looked up again after that.
    auto ofType = [&] {
        return std::find_if(t->tracks.begin(), t->tracks.end(), [&](const auto& c) { return c->type == type; });
    };
    if (ofType() != t->tracks.end() && ofType()->get() == sub) return;
    if (Sequence_RefusedDuringUpdate()) return;
    std::unique_ptr<CSequenceTrack> taken = TakeTrack(sub);
    if (!taken) return;
    taken->parent = t;
    // With masks A and B in the list and B assigned, TakeTrack leaves just A, A's slot is found
    // here, B goes into it and A is discarded.
    auto at = ofType();
    if (at == t->tracks.end()) return void(t->tracks.insert(t->tracks.begin(), std::move(taken)));
    std::unique_ptr<CSequenceTrack> gone = std::move(*at);
    *at = std::move(taken);
    Discard(std::move(gone));
}
void TrackSetMask(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    if (CSequenceTrack* t = TrackOf(self))
        SetClipSubTrack(t, args[0], args[1], SEQ_TRACK_CLIPMASK_MASK, "Attempting to set mask track to an invalid value");
}
void TrackSetSubject(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    if (CSequenceTrack* t = TrackOf(self))
        SetClipSubTrack(t, args[0], args[1], SEQ_TRACK_CLIPMASK_SUBJECT,
                        "Attempting to set subject track to an invalid value");
}

// Rows shared by the three track tables below, so the special track classes keep all the common
// properties. A nullptr marks a property that has no setter.
#define TRACK_ROWS                                                   \
    {"type", TrackGetType, nullptr}, {"name", TrackGetName, TrackSetName},       \
        {"subType", TrackGetSubType, nullptr}, {"traits", TrackGetTraits, TrackSetTraits}, \
        {"tracks", TrackGetTracks, TrackSetTracks}, {"visible", TrackGetVisible, TrackSetVisible}, \
        {"enabled", TrackGetEnabled, TrackSetEnabled}, {"linked", TrackGetLinked, nullptr}, \
        {"linkedTrack", TrackGetLinkedTrack, nullptr}, {"keyframes", TrackGetKeyframes, TrackSetKeyframes}

const QBObjectBase::PropertyEntry kTrackRows[] = {TRACK_ROWS};
// The two extra rows are on clip-mask tracks alone; Track_Struct picks the class by track type.
const QBObjectBase::PropertyEntry kClipMaskRows[] = {TRACK_ROWS, {"mask", TrackGetMask, TrackSetMask},
                                                     {"subject", TrackGetSubject, TrackSetSubject}};
const QBObjectBase::PropertyEntry kCurveTrackRows[] = {TRACK_ROWS,
                                                       {"interpolation", TrackGetInterpolation, TrackSetInterpolation}};

// ---- Keyframes ---------------------------------------------------------------------------------------

// Runs the action on the keyframe behind a keyframe struct, whatever its key class.
template <typename Do>
bool WithKeyframe(QBObjectBase* self, Do&& action) {
    // The three keyframe types are separate template instances, so each is tried in turn and the
    // generic action is compiled for all of them. Nothing runs and the result is false when the
    // keyframe is gone.
    if (!self || self->m_kind != OBJECT_KIND_SEQUENCE_KEYFRAME) return false;
    ScriptLinked* t = static_cast<SequenceObjectStruct*>(self)->target;
    if (auto* k = dynamic_cast<Keyframe<CTrackKeyBase>*>(t)) return action(*k), true;
    if (auto* k = dynamic_cast<Keyframe<CMessageEventKey>*>(t)) return action(*k), true;
    if (auto* k = dynamic_cast<Keyframe<CMomentEventKey>*>(t)) return action(*k), true;
    return false;
}

#define KEYFRAME_GETTER(fn, expr)                                                    \
    void fn(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {  \
        if (ScalarIndexRefused(args[0])) return;                                      \
        WithKeyframe(self, [&](auto& k) { expr; });                                   \
    }
// Touching the store is built into the macro, so a new keyframe setter cannot forget to refresh
// the cached samples. A refused index returns before anything changes.
#define KEYFRAME_SETTER(fn, expr)                                                \
    void fn(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {     \
        if (ScalarIndexRefused(args[1])) return;                                  \
        RValue* value = args[0];                                                  \
        WithKeyframe(self, [&](auto& k) {                                         \
            expr;                                                                 \
            TouchStore(k);                                                        \
        });                                                                       \
    }
// Script calls the keyframe's time `frame`. Setting it reorders the store: with keyframes at 0, 10
// and 20, moving the first to 15 gives 10, 15, 20, so positions that script code read earlier may
// then name other keyframes.
KEYFRAME_GETTER(KeyframeGetFrame, RValue_SetReal(result, k.time))
KEYFRAME_GETTER(KeyframeGetLength, RValue_SetReal(result, k.length))
KEYFRAME_GETTER(KeyframeGetStretch, RValue_SetReal(result, k.stretch ? 1 : 0))
KEYFRAME_GETTER(KeyframeGetDisabled, RValue_SetReal(result, k.disabled ? 1 : 0))
// A new time moves the keyframe to its place in its store.
KEYFRAME_SETTER(KeyframeSetFrame, k.time = float(RValue_ToReal(value)); if (auto* store = StoreOf(k)) store->store.Resort())
KEYFRAME_SETTER(KeyframeSetLength, k.length = float(RValue_ToReal(value)))
KEYFRAME_SETTER(KeyframeSetStretch, k.stretch = RValue_ToBool(value))
KEYFRAME_SETTER(KeyframeSetDisabled, k.disabled = RValue_ToBool(value))

void KeyframeGetChannels(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    // If the slots hold channels 2, 0, 1, reading the whole list gives 0, 1, 2, while reading
    // element 0 gives the key of channel 2. The keys are sorted in a copy, so the keyframe's own
    // order does not change.
    WithKeyframe(self, [&](auto& k) {
        std::vector<CTrackKeyBase*> keys;
        for (auto& [channel, key] : k.channels) keys.push_back(key);
        // The whole list is in channel order; one element is taken in slot order.
        if (!HasIndex(args[0]))
            std::stable_sort(keys.begin(), keys.end(),
                             [](const CTrackKeyBase* a, const CTrackKeyBase* b) { return a->channel < b->channel; });
        ListGet(result, args[0], int32_t(keys.size()), [&](int32_t i) { return KeyData_Struct(keys[size_t(i)]); });
    });
}

// The keys given take the keyframe's channels, each under its own channel (a later one of a
// channel wins); keys of another class than the keyframe's store holds are refused.
template <typename K>
void SetChannels(Keyframe<K>& keyframe, RValue* value, RValue* index) {
    if (HasIndex(index)) return Error_Report("Can't currently set an individual element of the channels property");
    if (RValue_Kind(value) != KIND_ARRAY || !value->arr) return;
    RValueArray* array = value->arr;
    const int32_t n = RValueArray_Length(array);
    if (n > 0 && !array->items) return Error_Report("Invalid array passed to channels property");
    std::vector<std::pair<int32_t, K*>> next;
    for (int32_t i = 0; i < n; ++i) {
        QBObjectBase* o = RValue_AsObject(&array->items[i]);
        K* key = o && o->m_kind == OBJECT_KIND_SEQUENCE_KEYDATA
                     ? dynamic_cast<K*>(static_cast<SequenceObjectStruct*>(o)->target)
                     : nullptr;
        // For a track keyframe the cast accepts every key class, so KeyFitsStore has to turn away
        // message and moment keys and those that the track's type does not take.
        if (!key || !KeyFitsStore(StoreOf(keyframe), key))
            return Error_Report("Entry %d in array passed to channels property is not an keyframe channel", i);
        // For keys A on channel 0, B on channel 1 and C on channel 0, the result is C then B: C
        // takes over A's place. A key listed twice replaces itself, so it cannot be placed twice
        // either.
        auto same = std::find_if(next.begin(), next.end(), [&](const auto& c) { return c.first == key->channel; });
        if (same != next.end()) same->second = key;
        else next.emplace_back(key->channel, key);
    }
    if (Sequence_RefusedDuringUpdate()) return;
    // Keys the keyframe already owns wait in old and are looked for there first. TakeKey would not
    // find them, since the keyframe's own lists are empty by now.
    std::vector<std::unique_ptr<K>> old = std::move(keyframe.keys);
    keyframe.keys.clear();
    keyframe.channels.clear();
    for (auto& [channel, key] : next) {
        std::unique_ptr<K> taken;
        K* const wanted = key;  // clang 14 lets no lambda capture a structured binding
        auto mine = std::find_if(old.begin(), old.end(), [wanted](const auto& o) { return o.get() == wanted; });
        if (mine != old.end()) taken = std::move(*mine);
        else taken = TakeKey(key);
        if (!taken) continue;
        taken->holder = &keyframe;
        // Channel entry and owner are added together, which keeps the two lists in step for
        // TakeKey and Discard.
        keyframe.channels.emplace_back(channel, key);
        keyframe.keys.push_back(std::move(taken));
    }
    // What is left in old was not in the new array; each key goes back to its struct or is
    // destroyed.
    for (auto& k : old)
        if (k) DiscardKey(std::move(k));
    TouchStore(keyframe);
}
void KeyframeSetChannels(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    WithKeyframe(self, [&](auto& k) { SetChannels(k, args[0], args[1]); });
}

const QBObjectBase::PropertyEntry kKeyframeRows[] = {
    {"frame", KeyframeGetFrame, KeyframeSetFrame},          {"length", KeyframeGetLength, KeyframeSetLength},
    {"stretch", KeyframeGetStretch, KeyframeSetStretch},    {"disabled", KeyframeGetDisabled, KeyframeSetDisabled},
    {"channels", KeyframeGetChannels, KeyframeSetChannels},
};

// ---- Keyframe data -----------------------------------------------------------------------------------

template <typename K>
K* KeyAs(QBObjectBase* self) {
    // Null for a key of another class as well as for a key that is gone, so a property function
    // called on the wrong struct does nothing.
    return dynamic_cast<K*>(KeyOf(self));
}

#define KEY_GETTER(fn, K, expr) STRUCT_GETTER(fn, K, k, KeyAs<K>, expr)
// KeyChanged is run after the expression, so each setter made with this macro also refreshes the
// store's cached samples.
#define KEY_SETTER(fn, K, expr) STRUCT_SETTER(fn, K, k, KeyAs<K>, expr; KeyChanged(k))

// Text alignment packs two values: the low byte is horizontal and the next byte vertical. From
// 0x0102 script reads alignmentH 2 and alignmentV 1; setting alignmentV to 3 gives 0x0302 and
// leaves the low byte as it was.
KEY_GETTER(KeyGetChannel, CTrackKeyBase, RValue_SetReal(result, k->channel))
// The keyframe's channel list keeps the key where it was.
KEY_SETTER(KeySetChannel, CTrackKeyBase, k->channel = RValue_ToInt32(value))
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

// A key given a value of its own no longer follows a curve.
void ClearCurve(CCurveKey* k) {
    // All three fields go together, because KeyGetCurve tries the embedded curve first and then
    // the id. One left behind would still make the key report a curve.
    k->embedded = false;
    k->curve.reset();
    k->curveId = -1;
}
KEY_SETTER(KeySetReal, CRealTrackKey, k->value = float(RValue_ToReal(value)); ClearCurve(k))

// The curve: the key's own embedded one, or one of the curve table by id; -1 for none.
void KeyGetCurve(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    auto* k = KeyAs<CCurveKey>(self);
    if (!k || ScalarIndexRefused(args[0])) return;
    // The embedded flag counts only when a curve is really there; otherwise the lookup falls back
    // to the table id.
    CAnimCurve* curve = k->embedded && k->curve ? k->curve.get() : AnimCurve_Get(k->curveId);
    if (curve) SequenceStruct_SetResult(result, AnimCurve_Struct(curve));
    else RValue_SetReal(result, -1);
}
void KeySetCurve(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    auto* k = KeyAs<CCurveKey>(self);
    if (!k || ScalarIndexRefused(args[1])) return;
    // A curve of the table, given as its struct or its id.
    const CAnimCurve* curve = RValue_AsObject(args[0]) ? AnimCurve_FromValue(args[0]) : AnimCurve_Get(RValue_ToInt32(args[0]));
    // The curve must be the very one the table holds under its id. The key stores just that id, so
    // an embedded curve belonging to another key is turned away: it could not be found again from
    // a number.
    if (!curve || curve->id < 0 || AnimCurve_Get(curve->id) != curve)
        return Error_Report("Invalid curve passed to curve property of keyframe channel");
    // The key's own curve is destroyed here and replaced by a reference to the table.
    k->curve.reset();
    k->embedded = false;
    k->curveId = curve->id;
    KeyChanged(k);
}

// Message keys: their texts.
void KeyGetEvents(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    auto* k = KeyAs<CMessageEventKey>(self);
    if (!k) return;
    const int32_t count = int32_t(k->messages.size());
    if (HasIndex(args[0])) {
        // The index is checked as 64 bits before it is narrowed, so a huge value cannot wrap round
        // into the valid range.
        const int64_t i = IndexValue(args[0]);
        if (i < 0 || i >= count)
            return Error_Report("Trying to access entry %d in an array with %d elements", int32_t(i), count);
        return SetText(result, k->messages[size_t(i)]);
    }
    RValueArray* array = FunctionArray_Create(result, count, nullptr);
    for (int32_t i = 0; i < count; ++i) SetText(&array->items[i], k->messages[size_t(i)]);
}
void KeySetEvents(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    auto* k = KeyAs<CMessageEventKey>(self);
    if (!k) return;
    if (HasIndex(args[1])) return Error_Report("Can't currently set an individual element of the events property");
    RValue* value = args[0];
    if (RValue_Kind(value) != KIND_ARRAY || !value->arr) return;
    RValueArray* array = value->arr;
    const int32_t n = RValueArray_Length(array);
    if (n > 0 && !array->items) return Error_Report("Invalid array passed to events property");
    // Texts are gathered in a separate list first, so an entry that is not a string leaves the
    // key's old messages whole. An empty array is accepted and removes them all.
    std::vector<std::optional<std::string>> texts;
    for (int32_t i = 0; i < n; ++i) {
        RValue* e = &array->items[i];
        if (RValue_Kind(e) != KIND_STRING || !RValue_GetString(e))
            return Error_Report("Entry %d in array passed to events property is not a string", i);
        texts.emplace_back(RValue_GetString(e));
    }
    k->messages = std::move(texts);
}

void KeyGetSequence(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    auto* k = KeyAs<CSequenceTrackKey>(self);
    if (!k || ScalarIndexRefused(args[0])) return;
    // The key holds an id, so a sequence that no longer exists is noticed at this lookup and reads
    // as -1.
    if (CSequence* s = Sequence_Get(k->sequence)) SequenceStruct_SetResult(result, Sequence_Struct(s));
    else RValue_SetReal(result, -1);
}
void KeySetSequence(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    auto* k = KeyAs<CSequenceTrackKey>(self);
    if (!k || ScalarIndexRefused(args[1])) return;
    // Accepts a sequence struct or a plain id. Either way only the id is stored, the same value
    // KeySequence resolves when instances and sounds are set up.
    const CSequence* s = RValue_AsObject(args[0]) ? Sequence_FromValue(args[0]) : Sequence_Get(RValue_ToInt32(args[0]));
    if (!s) return Error_Report("Invalid sequence passed to sequence property of keyframe channel");
    k->sequence = s->id;
}

// Colours as [alpha, red, green, blue] from the packed 0xAABBGGRR.
float ColourComponent(uint32_t colour, int32_t component) {
    // Indexed by component, in the order alpha, red, green, blue. For 0x80FF0000 this gives about
    // 0.502, 0, 0 and 1. KeySetColour uses the same order, so a colour that is read can be written
    // back.
    static constexpr int kShift[4] = {24, 0, 8, 16};
    return float(double((colour >> kShift[component]) & 0xFF) / 255.0);
}
void KeyGetColour(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    auto* k = KeyAs<CColorTrackKey>(self);
    if (!k) return;
    if (HasIndex(args[0])) {
        const int64_t i = IndexValue(args[0]);
        // Reports an index outside 0 to 3 before the shift table is read with it.
        if (i < 0 || i > 3) return Error_Report("trying to access index %d from an array with 4 elements", int32_t(i));
        return RValue_SetReal(result, ColourComponent(k->colour, int32_t(i)));
    }
    RValueArray* array = FunctionArray_Create(result, 4, nullptr);
    for (int32_t i = 0; i < 4; ++i) RValue_SetReal(&array->items[i], ColourComponent(k->colour, i));
}

// A colour component from 0 to 1 as its byte (truncated; values no integer can hold give 0).
uint32_t ColourByte(double component) {
    const double scaled = component * 255;
    // The bound keeps the conversion to a 64-bit integer defined. Within it the fraction is cut
    // off, so 0.5 gives 127.5 and then 127, and just the low byte is kept.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 1e15) return 0;
    return uint32_t(int64_t(scaled)) & 0xFF;
}
void KeySetColour(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    auto* k = KeyAs<CColorTrackKey>(self);
    if (!k || ScalarIndexRefused(args[1])) return;
    RValue* value = args[0];
    if (RValue_Kind(value) == KIND_ARRAY) {
        RValueArray* array = value->arr;
        // The array form needs exactly four components; a missing alpha is not filled in.
        if (!array || RValueArray_Length(array) != 4 || !array->items)
            return Error_Report("Invalid array passed to color property");
        static constexpr int kShift[4] = {24, 0, 8, 16};
        uint32_t colour = 0;
        // The array 1, 1, 0, 0 gives 0xFF0000FF: alpha in the top byte, red in the lowest. The
        // colour is built in a local, so the key changes in one step.
        for (int32_t i = 0; i < 4; ++i) colour |= ColourByte(RValue_ToReal(&array->items[i])) << kShift[i];
        k->colour = colour;
    } else {
        // All 32 bits: a 32-bit conversion would saturate every colour whose alpha is above 0x7F.
        k->colour = uint32_t(RValue_ToInt64(value));
    }
    // As with a real value, a fixed colour ends any curve. The samples are refreshed after both
    // changes, so they are not rebuilt from half of them.
    ClearCurve(k);
    KeyChanged(k);
}

// One table per key class; every one starts with the channel.
#define CHANNEL_ROW {"channel", KeyGetChannel, KeySetChannel}
const QBObjectBase::PropertyEntry kKeyBaseRows[] = {CHANNEL_ROW};
const QBObjectBase::PropertyEntry kAudioKeyRows[] = {CHANNEL_ROW, {"soundIndex", KeyGetSound, KeySetSound},
                                                     {"emitterIndex", KeyGetEmitter, KeySetEmitter},
                                                     {"playbackMode", KeyGetMode, KeySetMode}};
const QBObjectBase::PropertyEntry kBoolKeyRows[] = {CHANNEL_ROW, {"value", KeyGetBool, KeySetBool}};
// Both spellings lead to the same functions, so script code may mix them freely.
const QBObjectBase::PropertyEntry kColourKeyRows[] = {CHANNEL_ROW,
                                                      {"color", KeyGetColour, KeySetColour},
                                                      {"colour", KeyGetColour, KeySetColour},
                                                      {"curve", KeyGetCurve, KeySetCurve}};
const QBObjectBase::PropertyEntry kGraphicKeyRows[] = {CHANNEL_ROW, {"spriteIndex", KeyGetSprite, KeySetSprite}};
const QBObjectBase::PropertyEntry kInstanceKeyRows[] = {CHANNEL_ROW, {"objectIndex", KeyGetObject, KeySetObject}};
const QBObjectBase::PropertyEntry kParticleKeyRows[] = {CHANNEL_ROW,
                                                        {"particleSystemIndex", KeyGetParticle, KeySetParticle}};
// Real and colour keys offer a curve next to their value. Setting either one replaces the other as
// the source.
const QBObjectBase::PropertyEntry kRealKeyRows[] = {CHANNEL_ROW, {"value", KeyGetReal, KeySetReal},
                                                    {"curve", KeyGetCurve, KeySetCurve}};
const QBObjectBase::PropertyEntry kMessageKeyRows[] = {CHANNEL_ROW, {"events", KeyGetEvents, KeySetEvents}};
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

StructClass s_sequenceClass = Class("Sequence", "SequencePrototype", kSequenceRows);
StructClass s_trackClass = Class("SequenceTrack", "SequenceTrackPrototype", kTrackRows);
StructClass s_clipMaskClass = Class("SequenceClipMaskTrack", "SequenceClipMaskTrackPrototype", kClipMaskRows);
StructClass s_colourTrackClass = Class("SequenceColourTrack", "SequenceColourPrototype", kCurveTrackRows);
StructClass s_realTrackClass = Class("SequenceRealTrack", "SequenceRealTrackPrototype", kCurveTrackRows);
StructClass s_keyframeClass = Class("SequenceKeyframe", "SequenceKeyframePrototype", kKeyframeRows);
StructClass s_keyBaseClass = Class("SequenceKeyframeData", "SequenceKeyframeDataPrototype", kKeyBaseRows);
// KeyClassOf picks from this array by position, so inserting or moving an entry means changing the
// indexes there as well.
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
    Class("SequenceMessageEventKeyframeData", "SequenceMessageEventKeyframeDataPrototype", kMessageKeyRows),
};

// Finds the class from the key's real type, not from the track it sits in, so unplaced keys work
// too. A key of none of the listed types gets the base class, whose one property is the channel.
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
    if (dynamic_cast<const CMessageEventKey*>(k)) return s_keyClasses[11];
    return s_keyBaseClass;
}

}  // namespace

SequenceObjectStruct* Sequence_Struct(CSequence* sequence) { return Make(sequence, OBJECT_KIND_SEQUENCE, s_sequenceClass); }

SequenceObjectStruct* Track_Struct(CSequenceTrack* track) {
    if (!track) return nullptr;
    // Clip-mask, colour and real tracks have extra properties and so a class of their own; other
    // types share the plain track class.
    StructClass& c = track->type == SEQ_TRACK_CLIPMASK ? s_clipMaskClass
                     : track->type == SEQ_TRACK_COLOUR ? s_colourTrackClass
                     : track->type == SEQ_TRACK_REAL   ? s_realTrackClass
                                                       : s_trackClass;
    return Make(track, OBJECT_KIND_SEQUENCE_TRACK, c);
}

// Message, moment and track keyframes look the same to script, so the struct records in
// keyframeClass which kind it stands for.
SequenceObjectStruct* Keyframe_Struct(ScriptLinked* keyframe, int32_t keyframeClass) {
    return Make(keyframe, OBJECT_KIND_SEQUENCE_KEYFRAME, s_keyframeClass, keyframeClass);
}

SequenceObjectStruct* KeyData_Struct(CTrackKeyBase* key) {
    // A null key gives a null struct, which SequenceStruct_SetResult would turn into undefined.
    return key ? Make(key, OBJECT_KIND_SEQUENCE_KEYDATA, KeyClassOf(key)) : nullptr;
}

// Null for a value that is not a struct of this kind and for one whose sequence is gone, so
// callers need one test.
CSequence* Sequence_FromValue(const RValue* value) { return SequenceOf(RValue_AsObject(value)); }
CSequenceTrack* Track_FromValue(const RValue* value) { return TrackOf(RValue_AsObject(value)); }

void Track_ParameterFromName(CSequenceTrack* track) {
    struct Row {
        const char* name;
        int32_t id;
    };
    // Several names may share an id: rotation and image_angle are both 8, blend_multiply and
    // image_blend both 10, and the camel-case and underscore spellings of a name agree. The
    // comparison ignores case.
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
    // Reset first, so that renaming a track from rotation to an unlisted name takes subType from 8
    // back to 0 instead of keeping the old parameter. A track without a name also ends with 0.
    track->subType = 0;
    if (!track->name) return;
    for (const Row& r : kRows)
        if (strcasecmp(track->name->c_str(), r.name) == 0) {
            track->subType = r.id;
            return;
        }
}
