/*
 * Reads sequences from the data file, keeps them in a slot table and answers questions about their
 * tracks and the sequences they nest. Sequence_LoadChunk empties the table, reads each record
 * through ReadSequence, ReadTrack and ReadKeyBlock, and then cuts nesting that would never end.
 * Every track enters itself in a registry under its id, and a linked track finds its keyframe
 * store through that registry. The table owns the sequences, which own their tracks and keyframes,
 * so the raw pointers returned here last only as long as their sequence. Sequences_BindEvents
 * belongs after loading, since it turns the function ids and names the records left behind into
 * methods and bound moments.
 */
#include "Sequence.h"

#include "Code_Function.h"
#include "Code_Method.h"
#include "SequencePlayer.h"
#include "SequenceStructs.h"
#include "Console.h"
#include "DataFile_Container.h"
#include "Game_Load.h"
#include "SlotTable.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

// The position in this list is the event index used in the data file and in
// CSequence::eventFunctions, so reordering the names would bind functions to the wrong events.
const char* const g_SequenceEventNames[SEQUENCE_EVENT_COUNT] = {
    "event_create", "event_destroy", "event_clean_up", "event_step",
    "event_step_begin", "event_step_end", "event_async_system"};

// ---- Tracks and their registry -------------------------------------------------------------------

namespace {

// Never destroyed: tracks of sprites' frame sequences may go after other statics at exit.
std::unordered_map<int32_t, CSequenceTrack*>& Registry() {
    static auto* registry = new std::unordered_map<int32_t, CSequenceTrack*>;
    return *registry;
}
// Counts up and is not wound back when tracks go, so a link to a destroyed track finds nothing
// instead of a newer track that took over its id.
int32_t s_nextTrackId = 0;

}  // namespace

// Only keyed kinds get a store. For the others keys stays null, and Track_GetKeyframeStore passes
// that null on, so its callers test for it.
CSequenceTrack::CSequenceTrack(int32_t trackType) : id(s_nextTrackId++), type(trackType) {
    if (Track_IsKeyed(type)) {
        keys = std::make_unique<TrackKeyStore>();
        keys->trackType = type;
    }
    Registry()[id] = this;
}

CSequenceTrack::~CSequenceTrack() {
    // ReadTrack entered these curves in the curve table and the track holds plain pointers to
    // them, so they have to be taken out here. Sub-tracks are members and go after this body, each
    // removing its own curves and registry entry.
    for (CAnimCurve* c : curves) AnimCurve_Remove(c);
    Registry().erase(id);
}

CAnimCurve* CSequenceTrack::FindCurve(int32_t curveId) const {
    for (CAnimCurve* c : curves)
        if (c->id == curveId) return c;
    return nullptr;
}

// Gives null for an id no living track has, which is how a link whose target is gone reads as no
// link.
CSequenceTrack* TrackRegistry_Find(int32_t id) {
    auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : it->second;
}
int32_t TrackRegistry_Count() { return int32_t(Registry().size()); }

// Looked up on every use rather than kept: the target may be destroyed before the link.
CSequenceTrack* Track_GetLinkedTrack(const CSequenceTrack* track) {
    return track && track->link ? TrackRegistry_Find(*track->link) : nullptr;
}

CSequenceTrack* Track_GetLinkRoot(const CSequenceTrack* track) {
    if (!track) return nullptr;
    // Links may form a ring; a chain longer than the registry is one.
    const CSequenceTrack* at = track;
    // Two things end a ring. With A linked to B and B to A, starting at A moves to B, sees A next
    // and stops, giving B. If the start lies outside the ring, as in T to A to B to A with only
    // these three registered, the step count ends it: A, B, A, giving A.
    for (size_t steps = Registry().size(); steps > 0; --steps) {
        CSequenceTrack* next = Track_GetLinkedTrack(at);
        if (!next || next == track) break;
        at = next;
    }
    return const_cast<CSequenceTrack*>(at);
}

// Use this instead of track->keys to reach keyframes: a linked track has a store of its own, but
// its keyframes are in the store of the chain's last track. Null for a null track or when that
// last track is of a kind without keyframes.
TrackKeyStore* Track_GetKeyframeStore(const CSequenceTrack* track) {
    const CSequenceTrack* root = Track_GetLinkRoot(track);
    return root ? root->keys.get() : nullptr;
}

int32_t Track_GetNumKeyframes(const CSequenceTrack* track) {
    const TrackKeyStore* store = Track_GetKeyframeStore(track);
    return store ? store->store.Count() : 0;
}

namespace {

struct TrackTypeName {
    const char* name;
    int32_t type;
};
constexpr TrackTypeName kTrackTypes[] = {
    {"RealTrack", SEQ_TRACK_REAL},         {"GraphicTrack", SEQ_TRACK_GRAPHIC},
    {"InstanceTrack", SEQ_TRACK_INSTANCE}, {"ParticleTrack", SEQ_TRACK_PARTICLE},
    {"ColourTrack", SEQ_TRACK_COLOUR},     {"SpriteFramesTrack", SEQ_TRACK_SPRITEFRAMES},
    {"SequenceTrack", SEQ_TRACK_SEQUENCE}, {"AudioTrack", SEQ_TRACK_AUDIO},
    {"TextTrack", SEQ_TRACK_TEXT},         {"GroupTrack", SEQ_TRACK_GROUP},
    {"ClipMaskTrack", SEQ_TRACK_CLIPMASK}, {"ClipMask_Mask", SEQ_TRACK_CLIPMASK_MASK},
    {"ClipMask_Subject", SEQ_TRACK_CLIPMASK_SUBJECT}, {"StringTrack", SEQ_TRACK_STRING},
    {"BoolTrack", SEQ_TRACK_BOOL},
};

}  // namespace

// The match is exact, letter case included, and expects the name without its two prefix
// characters; ReadTrack skips these before it calls.
int32_t Track_TypeFromName(const char* name) {
    if (!name) return SEQ_TRACK_NONE;
    for (const TrackTypeName& t : kTrackTypes)
        if (std::strcmp(t.name, name) == 0) return t.type;
    return SEQ_TRACK_NONE;
}

// The event keys are refused before the switch because type 0 accepts whatever gets that far.
// Without this test a message or moment key could be put on a track of no set type.
bool Track_KeyFits(int32_t type, const CTrackKeyBase* key) {
    if (!key || dynamic_cast<const CMessageEventKey*>(key) || dynamic_cast<const CMomentEventKey*>(key)) return false;
    switch (type) {
        case SEQ_TRACK_NONE: return true;
        case SEQ_TRACK_GRAPHIC: return dynamic_cast<const CGraphicTrackKey*>(key);
        case SEQ_TRACK_AUDIO: return dynamic_cast<const CAudioTrackKey*>(key);
        case SEQ_TRACK_REAL: return dynamic_cast<const CRealTrackKey*>(key);
        case SEQ_TRACK_COLOUR: return dynamic_cast<const CColorTrackKey*>(key);
        case SEQ_TRACK_BOOL: return dynamic_cast<const CBoolTrackKey*>(key);
        case SEQ_TRACK_STRING: return dynamic_cast<const CStringTrackKey*>(key);
        case SEQ_TRACK_SEQUENCE: return dynamic_cast<const CSequenceTrackKey*>(key);
        case SEQ_TRACK_SPRITEFRAMES: return dynamic_cast<const CSpriteFramesTrackKey*>(key);
        case SEQ_TRACK_INSTANCE: return dynamic_cast<const CInstanceTrackKey*>(key);
        case SEQ_TRACK_TEXT: return dynamic_cast<const CTextTrackKey*>(key);
        case SEQ_TRACK_PARTICLE: return dynamic_cast<const CParticleTrackKey*>(key);
        default: return false;
    }
}

// Types 15 and 16 are not in SequenceTrackType and no type name leads to them; they make the
// message and moment keys, which Track_KeyFits refuses for every track type.
std::unique_ptr<CTrackKeyBase> Track_NewKey(int32_t type) {
    switch (type) {
        case SEQ_TRACK_GRAPHIC: return std::make_unique<CGraphicTrackKey>();
        case SEQ_TRACK_AUDIO: return std::make_unique<CAudioTrackKey>();
        case SEQ_TRACK_REAL: return std::make_unique<CRealTrackKey>();
        case SEQ_TRACK_COLOUR: return std::make_unique<CColorTrackKey>();
        case SEQ_TRACK_BOOL: return std::make_unique<CBoolTrackKey>();
        case SEQ_TRACK_STRING: return std::make_unique<CStringTrackKey>();
        case SEQ_TRACK_SEQUENCE: return std::make_unique<CSequenceTrackKey>();
        case SEQ_TRACK_SPRITEFRAMES: return std::make_unique<CSpriteFramesTrackKey>();
        case SEQ_TRACK_INSTANCE: return std::make_unique<CInstanceTrackKey>();
        case 15: return std::make_unique<CMessageEventKey>();
        case 16: return std::make_unique<CMomentEventKey>();
        case SEQ_TRACK_TEXT: return std::make_unique<CTextTrackKey>();
        case SEQ_TRACK_PARTICLE: return std::make_unique<CParticleTrackKey>();
        default: return nullptr;
    }
}

// Lists the kinds without keyframes and takes any other number as keyed. A new kind without
// keyframes must be added here, or its tracks get a store and ReadTrack expects a key block at the
// end of their record.
bool Track_IsKeyed(int32_t type) {
    switch (type) {
        case SEQ_TRACK_NONE:
        case SEQ_TRACK_CLIPMASK:
        case SEQ_TRACK_CLIPMASK_MASK:
        case SEQ_TRACK_CLIPMASK_SUBJECT:
        case SEQ_TRACK_GROUP: return false;
        default: return true;
    }
}

// ---- Sequences ------------------------------------------------------------------------------------

bool CSequence::SetLoopMode(double mode) {
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    // Fractions within the range are cut off by the cast: 1.9 becomes 1, while 2.5 and -0.5 are
    // refused.
    if (!(mode >= 0 && mode <= 2)) {
        Console_Output("Trying to set loopmode property of sequence to out-of-bounds value %f\n", mode);
        return false;
    }
    loopmode = int32_t(mode);
    return true;
}

bool CSequence::SetPlaybackSpeedType(double type) {
    // The same test as in SetLoopMode, with NaN refused as well; 0.5 is accepted and stored as 0.
    if (!(type >= 0 && type <= 1)) {
        Console_Output("Trying to set playbackSpeedType property of sequence to out-of-bounds value %f\n", type);
        return false;
    }
    playbackSpeedType = int32_t(type);
    return true;
}

namespace {

SlotTable<CSequence>& Sequences() {
    static SlotTable<CSequence> sequences;
    return sequences;
}

}  // namespace

CSequence* Sequence_Create() {
    auto sequence = std::make_unique<CSequence>();
    CSequence* s = sequence.get();
    // The plain pointer is taken before this line because the move hands ownership to the table
    // and leaves the local empty. The id is the slot, so Sequence_Get finds the sequence by it.
    s->id = SlotTable_Put(Sequences(), std::move(sequence));
    return s;
}

// The keyframe addresses passed on here point into the sequence's own stores, so both loops must
// run before the sequence is removed from the table. Null is accepted and does nothing.
void Sequence_Destroy(CSequence* sequence) {
    if (!sequence) return;
    // This frame's passed keyframes may be its own.
    for (int32_t i = 0; i < sequence->messages.store.Count(); ++i) Sequence_ForgetPassedKeyframe(&sequence->messages.store.At(i));
    for (int32_t i = 0; i < sequence->moments.store.Count(); ++i) Sequence_ForgetPassedKeyframe(&sequence->moments.store.At(i));
    SlotTable_Remove(Sequences(), sequence);
}
CSequence* Sequence_Get(int32_t id) { return SlotTable_Get(Sequences(), id); }
bool Sequence_Exists(int32_t id) { return Sequence_Get(id) != nullptr; }
// Counts slots, empty ones included, so it is a bound for ids and not the number of sequences.
int32_t Sequence_Capacity() { return int32_t(Sequences().size()); }

// A sequence without a name matches nothing, not even an empty search name.
int32_t Sequence_FindByName(const char* name) {
    if (!name) return -1;
    return SlotTable_Find(Sequences(), [&](const CSequence& s) { return s.name && *s.name == name; });
}

// The text belongs to the sequence: the pointer is good until the name changes or the sequence
// goes. Null for an unknown id and for a sequence without a name.
const char* Sequence_GetName(int32_t id) {
    const CSequence* s = Sequence_Get(id);
    return s && s->name ? s->name->c_str() : nullptr;
}

void Sequence_GetIds(std::vector<int32_t>* ids) { SlotTable_Ids(Sequences(), ids); }

void Sequence_FreeAll() { Sequences().clear(); }

// ---- Walks over sequence tracks ---------------------------------------------------------------------

namespace {

// Visits a track before its sub-tracks, depth first. The visitor is passed on as the same object
// and not forwarded, because it is called again for the next track and may carry state.
template <typename Visit>
void ForEachTrack(const std::vector<std::unique_ptr<CSequenceTrack>>& tracks, Visit&& visit) {
    for (const auto& t : tracks) {
        visit(*t);
        ForEachTrack(t->tracks, visit);
    }
}

// The sequences a sequence's sequence tracks name, each once.
std::vector<const CSequence*> Nested(const CSequence* sequence) {
    // Keys are taken through the link chain, so a track that borrows its keyframes counts with the
    // sequences those name. Two tracks sharing a store meet the same keys twice, which the search
    // before push_back evens out. Ids without a sequence are skipped.
    std::vector<const CSequence*> out;
    ForEachTrack(sequence->tracks, [&](const CSequenceTrack& t) {
        if (t.type != SEQ_TRACK_SEQUENCE) return;
        const TrackKeyStore* store = Track_GetKeyframeStore(&t);
        if (!store) return;
        store->ForEachKey([&](const CTrackKeyBase* key) {
            const CSequence* s = Sequence_Get(static_cast<const CSequenceTrackKey*>(key)->sequence);
            if (s && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
        });
    });
    return out;
}

// Every sequence reachable from `from` (itself first), each visited once.
template <typename Visit>
void ForEachReachable(const CSequence* from, Visit&& visit) {
    // A sequence is marked when it is queued, not when it is visited. If A holds B and C and both
    // hold D, D is queued once, and a cycle back to A adds nothing, so the walk ends. The visitor
    // returns false to stop early; `from` must not be null.
    std::unordered_set<const CSequence*> seen{from};
    std::vector<const CSequence*> pending{from};
    while (!pending.empty()) {
        const CSequence* s = pending.back();
        pending.pop_back();
        if (!visit(s)) return;
        for (const CSequence* n : Nested(s))
            if (seen.insert(n).second) pending.push_back(n);
    }
}

}  // namespace

bool Sequence_Contains(const CSequence* outer, const CSequence* inner) {
    if (!outer || !inner) return false;
    bool found = false;
    // The assignment inside the condition records the match, and its negation stops the walk
    // there. As the walk starts with outer itself, a sequence contains itself.
    ForEachReachable(outer, [&](const CSequence* s) { return !(found = s == inner); });
    return found;
}

std::vector<int32_t> Sequence_GetObjects(const CSequence* sequence) {
    std::vector<int32_t> objects;
    if (!sequence) return objects;
    ForEachReachable(sequence, [&](const CSequence* s) {
        ForEachTrack(s->tracks, [&](const CSequenceTrack& t) {
            if (t.type != SEQ_TRACK_INSTANCE) return;
            const TrackKeyStore* store = Track_GetKeyframeStore(&t);
            if (!store) return;
            store->ForEachKey([&](const CTrackKeyBase* key) {
                const int32_t object = static_cast<const CInstanceTrackKey*>(key)->object;
                // An object index of -1 means none and is left out. The list keeps the order in
                // which objects are first met, across all nested sequences.
                if (object != -1 && std::find(objects.begin(), objects.end(), object) == objects.end())
                    objects.push_back(object);
            });
        });
        return true;
    });
    return objects;
}

// ---- The SEQN chunk -------------------------------------------------------------------------------

namespace {

// Deeper track nesting than this is taken for a damaged file (the reader recurses per level).
constexpr int kMaxTrackDepth = 64;

// A string reference: nullopt for offset 0; false (cursor failed) when it leads outside the file.
bool ReadText(DataCursor& c, std::optional<std::string>* out) {
    bool named;
    const char* text = c.String(&named);
    if (!text) return false;
    if (!named) out->reset();
    else *out = text;
    return true;
}

// One embedded curve of a real or colour key, kept by the key.
bool ReadKeyCurve(DataCursor& c, CCurveKey* key, uint32_t flag) {
    // The curve id is in the record even when a curve is embedded, so it is read either way to
    // keep the cursor in step; the curve itself follows only when the flag is set.
    key->embedded = flag != 0;
    key->curveId = c.I32();
    if (key->embedded) key->curve = AnimCurve_ReadEmbedded(c);
    return c.Ok();
}

// The channel payload of a track key of the given kind; null when the record is cut short.
std::unique_ptr<CTrackKeyBase> ReadTrackKey(DataCursor& c, int32_t type) {
    // The reads in each case follow the record's layout, so their order must not change. The
    // channel comes first in the file but is kept aside until the kind's key object exists.
    std::unique_ptr<CTrackKeyBase> key;
    const int32_t channel = c.I32();
    switch (type) {
        case SEQ_TRACK_GRAPHIC: {
            auto k = std::make_unique<CGraphicTrackKey>();
            k->sprite = c.I32();
            key = std::move(k);
            break;
        }
        case SEQ_TRACK_AUDIO: {
            auto k = std::make_unique<CAudioTrackKey>();
            k->sound = c.I32();
            k->emitter = c.I32();
            k->mode = c.I32();
            key = std::move(k);
            break;
        }
        case SEQ_TRACK_REAL: {
            auto k = std::make_unique<CRealTrackKey>();
            k->value = c.F32();
            const uint32_t flag = c.U32();
            if (!ReadKeyCurve(c, k.get(), flag)) return nullptr;
            key = std::move(k);
            break;
        }
        case SEQ_TRACK_COLOUR: {
            auto k = std::make_unique<CColorTrackKey>();
            k->colour = c.U32();
            const uint32_t flag = c.U32();
            if (!ReadKeyCurve(c, k.get(), flag)) return nullptr;
            key = std::move(k);
            break;
        }
        case SEQ_TRACK_BOOL: {
            auto k = std::make_unique<CBoolTrackKey>();
            // Only the low byte counts: 1 gives true, while 256 gives false.
            k->value = (c.U32() & 0xFF) != 0;
            key = std::move(k);
            break;
        }
        case SEQ_TRACK_STRING: {
            auto k = std::make_unique<CStringTrackKey>();
            if (!ReadText(c, &k->value)) return nullptr;
            key = std::move(k);
            break;
        }
        case SEQ_TRACK_SEQUENCE: {
            auto k = std::make_unique<CSequenceTrackKey>();
            k->sequence = c.I32();
            key = std::move(k);
            break;
        }
        case SEQ_TRACK_SPRITEFRAMES: {
            auto k = std::make_unique<CSpriteFramesTrackKey>();
            k->imageIndex = c.I32();
            key = std::move(k);
            break;
        }
        case SEQ_TRACK_INSTANCE: {
            auto k = std::make_unique<CInstanceTrackKey>();
            k->object = c.I32();
            key = std::move(k);
            break;
        }
        case SEQ_TRACK_TEXT: {
            auto k = std::make_unique<CTextTrackKey>();
            if (!ReadText(c, &k->text)) return nullptr;
            k->wrap = c.U32() == 1;
            k->alignment = c.I32();
            k->font = c.I32();
            key = std::move(k);
            break;
        }
        case SEQ_TRACK_PARTICLE: {
            auto k = std::make_unique<CParticleTrackKey>();
            k->particleSystem = c.I32();
            key = std::move(k);
            break;
        }
        default: return nullptr;
    }
    // The number reads above are not checked one by one; this single test turns a record that ran
    // out of bytes into a failure before the key is used.
    if (!c.Ok()) return nullptr;
    key->channel = channel;
    return key;
}

struct KeyframeHeader {
    float time, length;
    bool stretch, disabled;
    uint32_t channels;
};

bool ReadKeyframeHeader(DataCursor& c, KeyframeHeader* h) {
    h->time = c.F32();
    h->length = c.F32();
    h->stretch = c.U32() != 0;
    h->disabled = c.U32() != 0;
    // The channel count is the last of five four-byte fields, which is where the 20 given to Count
    // for keyframe lists comes from: a keyframe with no channels takes 20 bytes.
    h->channels = c.Count(4);
    return c.Ok();
}

// Message or moment keyframes: a time just short of the end is taken as the end, the length is 0.
template <typename Key, typename ReadKey>
bool ReadEventKeyframes(DataCursor& c, float sequenceLength, OwningKeyStore<Key>& target, ReadKey&& readKey) {
    const uint32_t count = c.Count(20);
    for (uint32_t i = 0; i < count && c.Ok(); ++i) {
        KeyframeHeader h;
        if (!ReadKeyframeHeader(c, &h)) return false;
        // With a length of 60, a time of 59.9999 becomes 60 while 59.9 stays as it is. Times at or
        // past the end are not touched.
        if (sequenceLength - 0.0002f < h.time && h.time < sequenceLength) h.time = sequenceLength;
        std::vector<std::unique_ptr<Key>> keys;
        for (uint32_t k = 0; k < h.channels; ++k) {
            auto key = std::make_unique<Key>();
            key->channel = c.I32();
            if (!readKey(c, *key)) return false;
            keys.push_back(std::move(key));
        }
        // A time already taken makes Add drop the keys, and that is not a reading error here: if
        // 59.9999 was moved to 60, a following keyframe at 60 is left out and reading goes on.
        target.Add(h.time, 0, h.stretch, h.disabled, std::move(keys));
    }
    return c.Ok();
}

bool ReadMessageKey(DataCursor& c, CMessageEventKey& key) {
    const uint32_t count = c.Count(4);
    // The count is tested before the resize, so a failed read does not decide how much memory is
    // asked for.
    if (!c.Ok()) return false;
    key.messages.resize(count);
    for (auto& m : key.messages)
        if (!ReadText(c, &m)) return false;
    return true;
}

// Whatever the event count, one function name follows when it is above 0.
bool ReadMomentKey(DataCursor& c, CMomentEventKey& key) {
    const uint32_t events = c.U32();
    if (!c.Ok()) return false;
    return events == 0 || ReadText(c, &key.functionName);
}

std::unique_ptr<CSequenceTrack> ReadTrack(DataCursor& c, int depth);

bool ReadKeyBlock(DataCursor& c, CSequenceTrack& track) {
    const size_t at = c.Position();
    // The key block starts at a multiple of four: position 13 moves on to 16, and 16 stays 16.
    if (!c.Seek((at + 3) & ~size_t(3))) return false;
    // A linked track's keyframes join the store of the track its link leads to.
    TrackKeyStore* target = Track_GetKeyframeStore(&track);
    // The interpolation is in the record for these two kinds only; reading it for another kind
    // would take the keyframe count in its place.
    if (track.type == SEQ_TRACK_REAL || track.type == SEQ_TRACK_COLOUR) track.interpolation = c.I32();
    const uint32_t count = c.Count(20);
    for (uint32_t i = 0; i < count && c.Ok(); ++i) {
        KeyframeHeader h;
        if (!ReadKeyframeHeader(c, &h)) return false;
        std::vector<std::unique_ptr<CTrackKeyBase>> keys;
        for (uint32_t k = 0; k < h.channels; ++k) {
            auto key = ReadTrackKey(c, track.type);
            if (!key) return false;
            keys.push_back(std::move(key));
        }
        // Without a store, as when the link leads to a track of a kind without keyframes, the keys
        // are still read so that the cursor reaches the next record, and then dropped.
        if (target) target->Add(h.time, h.length, h.stretch, h.disabled, std::move(keys));
    }
    return c.Ok();
}

std::unique_ptr<CSequenceTrack> ReadTrack(DataCursor& c, int depth) {
    // Top-level tracks are read at depth 0, so 65 levels are accepted and one more fails the whole
    // sequence.
    if (depth > kMaxTrackDepth) return nullptr;
    std::optional<std::string> typeName;
    // The length test keeps the skip over two prefix characters inside the string. A name of
    // exactly two characters leaves an empty rest, which matches no kind and fails below.
    if (!ReadText(c, &typeName) || !typeName || typeName->size() < 2) return nullptr;
    const int32_t type = Track_TypeFromName(typeName->c_str() + 2);
    if (type == SEQ_TRACK_NONE) return nullptr;
    // The track registers itself here, before the rest of its record is read. Each failing return
    // below destroys it, which takes it and any curves it has adopted out of their tables again.
    auto track = std::make_unique<CSequenceTrack>(type);
    if (!ReadText(c, &track->name)) return nullptr;
    track->subType = c.I32();
    track->traits = c.I32();
    track->creationTrack = c.U32() != 0;
    const uint32_t tags = c.Count(4);
    const uint32_t curves = c.Count(4);
    // A track record begins with eight four-byte fields, hence the 32 given to Count. The three
    // counts stand together, ahead of the lists they belong to.
    const uint32_t subTracks = c.Count(32);
    for (uint32_t i = 0; i < tags && c.Ok(); ++i) {
        switch (c.I32()) {
            // This tag is followed by a value, the link's track id; the flag tags stand alone. The
            // link must be known before ReadKeyBlock runs, because it decides which store receives
            // the keyframes.
            case 0: track->link = c.I32(); break;
            case 1: track->invisible = true; break;
            case 2: track->disabled = true; break;
            default: break;
        }
    }
    for (uint32_t i = 0; i < curves && c.Ok(); ++i) {
        std::optional<std::string> kind;
        if (!ReadText(c, &kind)) return nullptr;
        if (!kind || *kind != "TXAnimCurve") continue;
        std::unique_ptr<CAnimCurve> curve = AnimCurve_ReadEmbedded(c);
        if (!curve) return nullptr;
        // Set before the curve is handed to the table. From then on the track keeps a plain
        // pointer, and its destructor takes the curve out.
        curve->heldByTrack = true;
        track->curves.push_back(AnimCurve_Adopt(std::move(curve)));
    }
    for (uint32_t i = 0; i < subTracks && c.Ok(); ++i) {
        std::unique_ptr<CSequenceTrack> sub = ReadTrack(c, depth + 1);
        if (!sub) return nullptr;
        sub->parent = track.get();
        // Adding at the front turns the file's order round: sub-tracks stored as A, B, C end up as
        // C, B, A. ReadSequence does the same with the top-level tracks.
        track->tracks.insert(track->tracks.begin(), std::move(sub));
    }
    if (!c.Ok()) return nullptr;
    if (Track_IsKeyed(type) && !ReadKeyBlock(c, *track)) return nullptr;
    return track;
}

// Expects a fresh sequence: tracks and keyframes are added to what is there, and only the event
// count is reset. On false the sequence may be partly filled, so the caller should discard it.
bool ReadSequence(DataCursor& c, CSequence& s) {
    if (!ReadText(c, &s.name)) return false;
    s.loopmode = c.I32();
    s.playbackSpeed = c.F32();
    s.playbackSpeedType = c.I32();
    s.length = c.F32();
    s.xorigin = float(c.I32());
    s.yorigin = float(c.I32());
    s.volume = c.F32();
    // The length has to be read by now, since event keyframes near the end are moved onto it; the
    // same holds for the moments at the end of the record.
    if (!c.Ok() || !ReadEventKeyframes(c, s.length, s.messages, ReadMessageKey)) return false;
    const uint32_t tracks = c.Count(32);
    for (uint32_t i = 0; i < tracks && c.Ok(); ++i) {
        std::unique_ptr<CSequenceTrack> t = ReadTrack(c, 0);
        if (!t) return false;
        s.tracks.insert(s.tracks.begin(), std::move(t));
    }
    const uint32_t events = c.Count(8);
    s.eventFunctionCount = 0;
    for (uint32_t i = 0; i < events && c.Ok(); ++i) {
        const int32_t index = c.I32();
        std::optional<std::string> function;
        if (!ReadText(c, &function)) return false;
        if (!function || function->empty()) continue;
        // Counts each entry that names a function, bound or not. With three named functions of
        // which one is unknown, the count is 3 but only two ids are set.
        ++s.eventFunctionCount;
        int id = -1;
        if (index >= 0 && index < SEQUENCE_EVENT_COUNT && Function_Find(function->c_str(), &id))
            s.eventFunctions[size_t(index)] = id;
    }
    return c.Ok() && ReadEventKeyframes(c, s.length, s.moments, ReadMomentKey);
}

// A sequence track key naming a sequence that holds the key's own sequence would make every
// walk into it endless; such a key is cut loose (it names no sequence) with a console line.
void RefuseSelfContaining() {
    // Runs once all records are read, since a key may name a sequence later in the file. Each cut
    // takes effect at once: if 0 holds 1 and 1 holds 0, the key in 0 is cut first, after which 0
    // no longer reaches 1 and the key in 1 stays. A key naming its own sequence is cut too, and
    // one naming no sequence is passed over.
    for (const auto& s : Sequences()) {
        if (!s) continue;
        ForEachTrack(s->tracks, [&](const CSequenceTrack& t) {
            if (t.type != SEQ_TRACK_SEQUENCE || !t.keys) return;
            t.keys->ForEachKey([&](CTrackKeyBase* key) {
                auto* k = static_cast<CSequenceTrackKey*>(key);
                if (!Sequence_Contains(Sequence_Get(k->sequence), s.get())) return;
                Console_Output("Sequence %s contains itself through track %s; the track does not play it\n",
                               s->name ? s->name->c_str() : "<unnamed>", t.name ? t.name->c_str() : "<unnamed>");
                k->sequence = -1;
            });
        });
    }
}

}  // namespace

bool Sequence_LoadChunk(const DataChunk& chunk, const DataFileView& file) {
    // The old sequences go before anything is read, so a failed load leaves an empty table, not
    // the earlier one.
    Sequence_FreeAll();
    DataCursor list(file, chunk);
    list.Skip(4);
    const uint32_t count = list.Count(4);
    if (!list.Ok()) return Game_LoadError("Malformed SEQN chunk: %u bytes cannot hold its sequence list\n", chunk.size);
    // The table is empty here: record i fills slot i.
    Sequences().resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = list.U32();
        Sequences()[i] = std::make_unique<CSequence>();
        CSequence* s = Sequences()[i].get();
        // A zero offset is no error: the slot keeps a sequence with default values, so later
        // records still get the index other data knows them by. The record's cursor spans the
        // whole file because records and their texts are placed by file offset.
        if (offset != 0) {
            DataCursor record(file, offset, file.size);
            if (!ReadSequence(record, *s)) {
                Sequence_FreeAll();
                return Game_LoadError("Malformed SEQN chunk: sequence %u is cut short, points outside the file "
                                      "or holds a track of no known kind\n", i);
            }
        }
        s->id = int32_t(i);
        s->fromDataFile = true;
    }
    RefuseSelfContaining();
    return true;
}

// Reads into a sequence the caller owns: it is not entered in the table, gets no id and is not
// checked for containing itself. Its tracks still join the track registry.
bool Sequence_ReadRecord(const DataFileView& file, uint32_t offset, CSequence* sequence) {
    DataCursor record(file, offset, file.size);
    return ReadSequence(record, *sequence);
}

// ReadSequence looks event functions up by name while it reads, so a function not yet known in
// this pass leaves its event at -1.
void Sequence_InstallChunkReader() { Game_SetChunkReader(GamePass::Second, DataFile_Tag("SEQN"), Sequence_LoadChunk); }

void Sequences_BindEvents() {
    for (const auto& s : Sequences()) {
        if (!s) continue;
        // The event functions the data file names become the sequence struct's event methods.
        for (int32_t i = 0; i < SEQUENCE_EVENT_COUNT; ++i) {
            RValue method;
            RValue_InitUndefined(&method);
            if (s->eventFunctions[size_t(i)] < 0 || !Method_FromFunctionIndex(&method, s->eventFunctions[size_t(i)], nullptr))
                continue;
            // The struct is asked for only once there is a method to add, so a sequence without
            // bound events is not given one here.
            Sequence_Struct(s.get())->AddValue(g_SequenceEventNames[i], &method);
            RValue_Free(&method);
        }
        s->moments.ForEachKey([](CMomentEventKey* key) {
            if (!key->functionName) return;
            int id = -1;
            if (Function_Find(key->functionName->c_str(), &id)) key->function = id;
            // The name is dropped whether or not a function was found. A later call therefore
            // passes over this key, and a name that matched nothing stays at -1.
            key->functionName.reset();
        });
    }
}
